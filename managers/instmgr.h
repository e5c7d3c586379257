// The instrument manager: builds everything main does not build itself,
// holds the instrument-level state and runs the main loop.
#pragma once

#include <cstdint>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "managers/datalog-queries.h"
#include "utility/access-codes.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/timer.h"

class cChannelMgr;
class cCommand;
class cComm;
class cPowerOn;
class cPSensor;
class cRemoteMgr;
class cScreenMgr;
class cSensorMgr;
class cTouchScreen;
class USBLogFile;
struct sLogControl;

class cInstMgr {
public:
    // Milliseconds between data records unless set otherwise.
    static constexpr uint32_t kDefaultLogInterval = 100;
    // The serial number until the stored one is read.
    static constexpr const char* kDefaultSerialNumber = "00000000";

    // Port numbers: channel A, B and C (hot plug) sensors, barometer,
    // Ethernet, RS-232 and USB remote ports, GPIB board link, console.
    cInstMgr(int portA, int portB, int portC, int portBarometer, int portEthernet, int portRs232, int portUsb,
             int portGpib, int portConsole);
    ~cInstMgr();
    cInstMgr(const cInstMgr&) = delete;
    cInstMgr& operator=(const cInstMgr&) = delete;

    // The main loop: runs until the console key q, deletes the option
    // store, the settings store and the dispatcher, and gives false.
    bool Run();

    // One step of the hot plug of channel C, run by the main loop while
    // the channel's module is not found: tries the port at one speed after
    // another with the module identity request and, when something answers,
    // initialises the channel again (managers/instmgr-hotplug.cpp).
    void HotPlug(int channel);
    // The channel initialised anew with the hot-plug port: taken with its
    // module when one was found, else looked for again.
    void ConnectChannel(int channel, cComm* port);
    // Hot-plug states.
    enum eHotPlugState : uint32_t {
        HOTPLUG_LOOK = 0,
        HOTPLUG_ASK = 1,
        HOTPLUG_WAIT = 2,
        HOTPLUG_CONNECTED = 3,
        // Something answered: the module is identified and read on its
        // line's schedule, a turn a call, before the channel takes it.
        HOTPLUG_CONNECT = 4,
    };
    // The speed index that follows a port speed index in the hot plug's
    // cycle 9600, 19200, 38400, 115200, 57600; the index given for one
    // outside 0 to 4.
    static int32_t NextHotPlugSpeed(int portSpeedIndex, int32_t current);

    // Function-static objects, built on first use.
    static cChannelMgr* ChannelMgr(int channel);
    static cScreenMgr* ScreenMgr();
    static cRemoteMgr* RemoteMgr();
    static cTouchScreen* TouchScreen();

    // Ids the manager registers on every channel: the rows of
    // instmgr-commands.def.
    static constexpr int kCommandCount = 0
#define KTR_INSTMGR_CMD(id, handler, family) +1
#include "managers/instmgr-commands.def"
#undef KTR_INSTMGR_CMD
        ;
    // Registers the manager's command handlers on every channel, in the
    // order of instmgr-commands.def; true.
    bool RegisterCommands();

    // The instrument mode, unless an installed option refuses it (false,
    // nothing changes): kept, written to the live slot, applied to the
    // channels and, with the screen flag, to the screens. A failed write of
    // the setting is reported through stored when given.
    bool SetInstrumentMode(unsigned mode, bool screen, bool* stored = nullptr);
    unsigned GetInstrumentMode() const { return m_instrumentMode; }

    // The start-up replay of the instrument-level settings
    // (managers/instmgr-settings.cpp); true.
    bool LoadNvMem();
    // Option 17 ("DELTA") on when two or more of the channels A, B, C have a
    // sensor, else off; in memory only.
    void UpdateDeltaOption();
    // The keypad lock or the local lockout is on.
    bool IsKeypadLocked() const { return m_keypadLocked || m_localLockout; }

    // A reading in the display's 9-character field: "%8.Nf" with the
    // decimal separator of the request's audience; a wider text becomes
    // "++++++++" or "--------"; pad puts blanks in front for requests that
    // are not remote.
    static std::string DisplayForm(const cMessage& message, int decimals, double value, bool pad);
    // A value as a percentage of a range in bar; a span below 0.01 bar
    // counts as 0.01.
    static double PercentOfFullScale(double minimum, double maximum, double value);

    // The name the option commands search for and list; empty for an option
    // without a name and for numbers above 65.
    static std::string OptionName(unsigned option);

private:
    // Command handlers, one per row of instmgr-commands.def, each in the
    // source file of its family. Each fills the manager's one response (or
    // gives a constant one) and gives its address.
#define KTR_INSTMGR_CMD(id, handler, family) const cResponse* handler(cMessage& message);
#include "managers/instmgr-commands.def"
#undef KTR_INSTMGR_CMD
    struct sCommandTable;

    void ReadConsoleKey();
    // The remote-view feed: a tap pressed on an earlier pass is released
    // (the feed read again on the next pass), else a point of the feed is
    // pressed.
    void ReadRemoteTouchFeed();
    void ReadTouchPanel();
    // A remote tap (the remote-view feed, a host's TOUCH) acts as the
    // panel's: pressed at once, released on a later pass, once the press has
    // been handled and drawn (a press lockout the press armed drops the
    // release, as it drops the panel's). A new tap first releases the one
    // pending. The feed is cleared once its tap's release is done.
    void PressRemoteTap(int x, int y, bool fromFeed);
    void ReleaseRemoteTap();
    void ServeNextChannel();
    // The screen manager's new-data notice of the channel.
    void NotifyNewData(int channel);
    void CheckUsbStick();
    void CountOperatingMinute();

    bool IsSensorFound(int channel) const;
    // A module's reading request has fallen due: a host's further lines
    // wait for the next pass (cRemoteMgr::SetLoopWorkDue).
    static bool ReadingRequestDue();
    // A load of a module's values the port's host asked for is under way:
    // the host's next line waits for its end (cRemoteMgr::SetPortWaits).
    static bool PortWaitsForModule(int port);
    // The channel-C port, through its sensor's protocol.
    static cComm* HotPlugPort();
    int HotPlugPortSpeedIndex() const;
    // Runs an internal command with the given message.
    const cResponse* Execute(int id, cMessage& message);

    // The instrument mode of slot n applied (load), or the live one copied
    // into slot n (save); slot 0 is selected again. False when a read or
    // write of the settings store failed.
    bool LoadInstrumentMode(int slot);
    bool SaveInstrumentMode(int slot);

    // The manager's command-error reply: display code 18, the text
    // "Instrument Command Error:" and the given text, ok false.
    const cResponse* CommandError(const std::string& text);
    // Identity setters: the member and its setting, written at its width.
    bool StoreSerialNumber(const std::string& serialNumber);
    bool StoreMasterPassword(const std::string& password);
    bool StoreCalibrationPassword(const std::string& password);
    bool StoreServicePassword(const std::string& password);
    // The head-pressure channel selection of a source (1: the local user
    // interface, setting 65; any other source: setting 66).
    std::string& HeadPressureChannelText(int source);
    static int HeadPressureChannelSetting(int source);
    // The date of manufacture as month "/" day "/" year, each of at least
    // two digits.
    void RebuildDateText();

    // ---- Helpers of the command handlers ----
    // The response with the text, ok; its address.
    const cResponse* AnswerText(const std::string& text);
    // The value formatted for the request's source and numeric format, ok.
    const cResponse* AnswerValue(const cMessage& message, double value);
    // "YES" and ok, or "NO" and not ok.
    const cResponse* AnswerCheck(bool passed);
    // A new password, refused when longer than its 6-byte setting.
    const cResponse* ChangePassword(const cMessage& message, bool (cInstMgr::*store)(const std::string&));
    // Display code 1 when the instrument-information screen is on show.
    void RedrawInformationScreen();
    static cSensorMgr* SensorMgr(int channel);
    cPSensor* CurrentSensor(const cMessage& message);
    cPSensor* MessageSensor(const cMessage& message);
    // A display's reading of the current sensor in the 9-character field.
    const cResponse* FormatDisplayReading(const cMessage& message, int display);
    // A value as a percentage of sensor 0's range.
    double PercentOfFullScale(const cMessage& message, double value);
    // QRY_LISTSN and QRY_LISTCAL.
    const cResponse* ListSensors(cMessage& message, bool withDates);
    // The mode the measurement screen's layout shows, kept in the member.
    unsigned DeriveInstrumentMode();
    // Sequence 20 emptied and named on the message's channel; a step
    // appended to it.
    void NewZeroSequence(cMessage& message, const char* name);
    void AddStep(cMessage& message, int id, const std::string& param);
    // An autozero runs on the message's channel.
    bool IsAutozeroRunning(cMessage& message);

    // The data-log interval from its setting; 100 ms for a stored value
    // above 10 000 ms (or none).
    void LoadLogInterval();
    // The interval in the message's parameter (digits only, at most
    // 10 000 ms) taken and stored; false when refused, stored false when
    // the setting could not be written.
    bool TakeLogInterval(const cMessage& message, bool& stored);
    // The options matched by the message's parameter installed (add) or
    // removed, the option file saved.
    const cResponse* ChangeOptions(const cMessage& message, bool add);
    const cResponse* ChangeOptionByNumber(const cMessage& message, bool add);
    // Every channel that does not allow 7-digit resolution set to 6 digits.
    void LowerResolution();
    // "YES" while the log is open, else "NO".
    const cResponse* LogState(const USBLogFile& log);
    // Starts or stops one of the two logs, always answering ok.
    const cResponse* StartLog(const cMessage& message, const sLogControl& control);
    const cResponse* StopLog(const cMessage& message, const sLogControl& control);
    // A log the stick took no more of (USBLogFile::SetWriteFailed): its
    // error is pushed at once, the screens are told on the loop's next look.
    static void LogWriteFailed(USBLogFile& log, int error);
    // Hands LogWriteFailed to the logs (this manager) or takes it back.
    void WatchLogWrites(bool on);
    // Tells the screens of a log that stopped since the last look.
    void ShowStoppedLogs();

    cPowerOn* m_powerOn;
    cCommand* m_command;
    cMessage m_message;
    cResponse m_response;
    cError m_error;
    cLog m_log;
    bool m_running = true;
    // The remote tap pressed and not yet released.
    struct sRemoteTap {
        bool pending = false;
        int x = 0;
        int y = 0;
        bool fromFeed = false;
    };
    sRemoteTap m_remoteTap;
    // The remote-view feed's file when the instrument started, while it held
    // a touch: that touch is from before this start, and the first pass
    // drops it. A touch written since has another file or time.
    struct sFeedStamp {
        bool heldTouch = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t modifiedNs = 0;
        bool operator==(const sFeedStamp& other) const
        {
            return heldTouch == other.heldTouch && device == other.device && inode == other.inode &&
                   modifiedNs == other.modifiedNs;
        }
    };
    // The stamp of the feed open at fd; none when it holds no touch.
    static sFeedStamp FeedStamp(int fd, bool heldTouch);
    sFeedStamp m_feedAtStart;
    // Identity; the replay overwrites each with its stored value.
    std::string m_serialNumber;
    std::string m_salesSpecial;
    std::string m_deviation;
    int32_t m_year = 2014;
    int32_t m_month = 8;
    int32_t m_day = 31;
    std::string m_dateText = "08/31/2014";
    // Passwords (defaults from the access-code configuration), the locks.
    sAccessCodes m_accessCodes;
    std::string m_masterPassword;
    std::string m_calibrationPassword;
    std::string m_servicePassword;
    bool m_calibrationDisabled = true;
    std::string m_assetTag = "860417";
    uint32_t m_logInterval = kDefaultLogInterval;
    bool m_keypadLocked = false;
    bool m_localLockout = false;
    std::string m_lockOwner = "AVAILABLE";
    unsigned m_instrumentMode = 0;
    bool m_usbMounted = false;
    // A log stopped on a failed write, not yet shown.
    bool m_logStopped = false;
    // Head-pressure channel selections: [0] every source but the local user
    // interface, [1] the local user interface.
    std::string m_headPressureChannel[2];
    // Hot plug of channel C.
    cStopWatch m_hotPlugWatch;
    uint32_t m_hotPlugPort;
    uint32_t m_hotPlugState = HOTPLUG_LOOK;
    int32_t m_hotPlugSpeedIndex = 3;
    cDataLogQueries m_logQueries;
};
