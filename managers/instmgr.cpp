#include "managers/instmgr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/command.h"
#include "command/password-mask.h"
#include "gui/framebuffer.h"
#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"
#include "hosted-board/pass-record.h"
#include "hosted-board/path-look.h"
#include "language/language.h"
#include "managers/chanmgr.h"
#include "managers/remotemgr.h"
#include "managers/screenmgr.h"
#include "managers/senmgr.h"
#include "managers/usbmgr.h"
#include "modules/touchscreen.h"
#include "screens/app/app-measure.h"
#include "screens/boot-progress.h"
#include "screens/touch-calibration.h"
#include "utility/channels.h"
#include "utility/installer.h"
#include "utility/kernel-module.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/system-call.h"
#include "utility/units.h"
#include "utility/usb-logfile.h"
#include "utility/typed-number.h"

namespace {

cOption* g_option = nullptr;

// The channel order of the loop: each pass serves one channel.
constexpr int kChannelOrder[] = {kChannelA, kChannelB, kChannelC, kChannelComputed, kChannelBarometric};
static_assert(sizeof kChannelOrder / sizeof kChannelOrder[0] == kChannelCount, "every channel once");

constexpr int kDisplayCodeUsbMounted = 52;
// The error code of a status notice: the serial driver was rewritten.
constexpr int kCodeDriverUpdated = 16;
// The speed index the hot plug starts from (57600).
constexpr int32_t kHotPlugFirstSpeedIndex = 3;
constexpr int kScreenUpgrade = 24;

constexpr uint32_t kStickSettleMicroseconds = 1000000;

constexpr uint32_t kFrameMicroseconds = 25000;
// On a PC a pass ends in an idle wait (the board never pauses), which input
// ends at once. It lasts until the next data-log record while a log is open,
// and the display period at the longest: the work that times itself inside
// the steps (the touch panel's debounce, the stick's settle time, the hot
// plug's steps, the carrier check) keeps that resolution.
// Work due sooner asks for its own wake: the modules' requests, the GPIB
// board's status cycle, the repeat mode, the copy of a drawing to the
// display (hosted-board/idle-wait.h).
constexpr int kIdleWaitMicroseconds = static_cast<int>(kFrameMicroseconds);
constexpr uint32_t kMinuteSeconds = 59;
constexpr int kMaxFailedMinutes = 4;

// Loop state kept from pass to pass.
int g_channelIndex = 0;
std::optional<cTimer> g_stickSettle;
bool g_sdaExisted = false;
bool g_sda1Existed = false;
bool g_countingOn = true;
int g_failedMinutes = 0;

void Diagnostic(const char* text) { LogPrintf(stderr, 0, "managers/instmgr", __LINE__, "%s", text); }

// The remote-view feed emptied to its line end: its tap is taken.
void ClearRemoteTouchFeed() { cSystemCall::Run("echo \"\" > " + ShellPath(kRemoteTouchFeed)); }

// Whether the feed's text is a touch (not empty, not only a line end).
bool HoldsTouch(const char* text, ssize_t length) { return length > 0 && text[0] != '\r' && text[0] != '\n'; }


// The idle wait after a pass: until the data-log record falls due while a
// log is open (at once with the interval 0, as on the board), else the
// longest wait.
int IdleWaitMicroseconds(cTimer& logWatch, uint32_t logIntervalMs)
{
    if (!gGraphLogFile.IsOpen())
        return kIdleWaitMicroseconds;
    const uint32_t elapsed = logWatch.ElapsedMilliseconds();
    if (elapsed >= logIntervalMs)
        return 0;
    return static_cast<int>(std::min<uint64_t>(kIdleWaitMicroseconds, (logIntervalMs - elapsed) * 1000ull));
}

// What the screen shows and the display does not yet, the display copy
// shows once its period is over: on a PC the idle wait ends then.
void AwaitFrame(cTimer& frameWatch)
{
    if (!ScreenAwaitsCopy()) {
        CancelWake(&frameWatch);
        return;
    }
    const uint32_t elapsed = std::min(frameWatch.ElapsedMicroseconds(), kFrameMicroseconds + 1);
    WakeWithin(&frameWatch, kFrameMicroseconds + 1 - elapsed);
}

} // namespace

cInstMgr::cInstMgr(int portA, int portB, int portC, int portBarometer, int portEthernet, int portRs232, int portUsb,
                   int portGpib, int portConsole)
    : m_powerOn(cPowerOn::GetInstance()), m_command(cCommand::Instance()), m_serialNumber(kDefaultSerialNumber),
      m_accessCodes(AccessCodes::Load()), m_masterPassword(m_accessCodes.masterPassword),
      m_calibrationPassword(m_accessCodes.calibrationPassword), m_servicePassword(m_accessCodes.servicePassword),
      m_hotPlugPort(static_cast<uint32_t>(portC))
{
    // Before anything opens the panel (a viewer takes that as the sign
    // that the instrument runs and writes its touches).
    const std::string feed = BoardPath(kRemoteTouchFeed);
    const int feedFd = open(feed.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (feedFd >= 0) {
        char first = 0;
        m_feedAtStart = FeedStamp(feedFd, HoldsTouch(&first, read(feedFd, &first, 1)));
        close(feedFd);
    }

    g_option = cOption::GetInstance();
    m_log.SetSource("instmgr");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_log.Write("Create instrument...");
    m_error.SetSource("instmgr");
    m_error.SetType(1);
    m_error.SetCode(0);

    // Progress lines stay until the end of construction.
    std::vector<std::unique_ptr<cBootProgress>> progress;

    // Builds the text catalogue once and applies the stored language; the
    // tables outlive the object.
    cLanguage language;

    // Head-pressure correction is always offered (not saved to the file).
    g_option->Set(OPTION_HEADPRESSURE);
    InitUnitsDefaults();

    static cUsbMgr usbProbe;

    // The channel managers, built in channel order by their accessor, are
    // initialised in the loop's order; channel C's port is the hot plug's.
    progress.push_back(std::make_unique<cBootProgress>("Create channel managers"));
    ChannelMgr(kChannelA)->Init(portA);
    ChannelMgr(kChannelB)->Init(portB);
    ChannelMgr(kChannelC)->Init(portC);
    ChannelMgr(kChannelComputed)->Init(0);
    ChannelMgr(kChannelBarometric)->Init(portBarometer);

    if (ChannelMgr(kChannelBarometric)->GetSensorMgr()->GetSensor(0)->IsFound())
        for (int channel = 0; channel < kChannelCount; ++channel)
            ChannelMgr(channel)->GetSensorMgr()->SetBarometerValid(true);

    UpdateDeltaOption();
    if (g_option->IsSet(OPTION_PSONLY) || g_option->IsSet(OPTION_PTQCONLY) || g_option->IsSet(OPTION_BARATRON_ZERO))
        g_option->Clear(OPTION_DELTA);

    progress.push_back(std::make_unique<cBootProgress>("Create screen manager"));
    ScreenMgr();

    progress.push_back(std::make_unique<cBootProgress>("Create remote manager"));
    RemoteMgr()->Init(portEthernet, portUsb, portRs232, portGpib, portConsole);
    RemoteMgr()->SetLoopWorkDue(ReadingRequestDue);
    RemoteMgr()->SetPortWaits(PortWaitsForModule);

    // After the channel, screen and remote managers: this manager wins the
    // ids it shares with them.
    m_log.Write("Register commands...\n");
    progress.push_back(std::make_unique<cBootProgress>("Register Commands"));
    RegisterCommands();
    USBLogFile::SetDataSource(&m_logQueries);
    RemoteLogFile::SetTextMask(&MaskPasswords);
    WatchLogWrites(true);

    m_log.Write("Load NvMem...\n");
    m_serialNumber = kDefaultSerialNumber;
    m_lockOwner = "AVAILABLE";
    LoadNvMem();

    m_log.Write("correct for sensor speed...");
    m_message.SetChannel(kChannelA);
    m_message.SetParam("");
    m_message.SetSensorSelected(true);
    m_message.SetSensor(0);

    m_log.Write("check for failed upgrade...");
    if (unlink(cInstaller::kMarkerFile) == 0) {
        m_error.SetMessage(" Failed software upgrade, backup restored!");
        m_error.Push();
    }

    m_log.Write("Display main screen...");
    Execute(CMD_DISPLAY_CLEAR, m_message);
    Execute(CMD_APP_MEASURE, m_message);
    m_message.SetIndex(0);
    Execute(CMD_INPUT_MENU, m_message);

    m_calibrationDisabled = true;
    m_keypadLocked = false;
    m_localLockout = false;
    m_usbMounted = false;

    if (UpdateKernelModule()) {
        m_error.SetCode(kCodeDriverUpdated);
        m_error.SetMessage("Serial driver updated, please reboot");
        m_error.SetType(0);
        m_error.Push();
    }

    m_hotPlugWatch.Start();
    m_hotPlugState = HOTPLUG_LOOK;
    m_hotPlugSpeedIndex = kHotPlugFirstSpeedIndex;

    ScreenMgr()->GetAppMeasure()->SetStartup(false);

    m_log.Write("instmgr complete...\n");
    while (!progress.empty())
        progress.pop_back();
}

cInstMgr::~cInstMgr()
{
    USBLogFile::SetDataSource(nullptr);
    RemoteLogFile::SetTextMask(nullptr);
    WatchLogWrites(false);
    // The handlers use the manager's members.
    cCommand::Forget(this);
    CancelWake(&m_remoteTap);
    RemoteMgr()->SetLoopWorkDue(nullptr);
    RemoteMgr()->SetPortWaits(nullptr);
}

cChannelMgr* cInstMgr::ChannelMgr(int channel)
{
    static cChannelMgr managers[kChannelCount];
    return &managers[channel];
}

cScreenMgr* cInstMgr::ScreenMgr()
{
    static cScreenMgr screenMgr;
    return &screenMgr;
}

cRemoteMgr* cInstMgr::RemoteMgr()
{
    static cRemoteMgr remoteMgr;
    return &remoteMgr;
}

cTouchScreen* cInstMgr::TouchScreen()
{
    static cTouchScreen touchScreen(cTouchCalibrationScreen::Make);
    return &touchScreen;
}

const cResponse* cInstMgr::Execute(int id, cMessage& message) { return m_command->Execute(id, message); }

bool cInstMgr::Run()
{
    m_running = true;
    // Taken again should the loop run once more after it deleted them.
    if (!g_option)
        g_option = cOption::GetInstance();
    if (!m_powerOn)
        m_powerOn = cPowerOn::GetInstance();
    if (!m_command)
        m_command = cCommand::Instance();
    cTimer logWatch;
    cTimer frameWatch;
    cTimer minuteWatch;
    frameWatch.Start();
    minuteWatch.Start();
    WatchForInput(STDIN_FILENO);

    while (m_running) {
        ReadConsoleKey();
        ReadRemoteTouchFeed();
        ReadTouchPanel();
        if (logWatch.ElapsedMilliseconds() >= m_logInterval) {
            gGraphLogFile.WriteRecord();
            logWatch.Start();
        }
        if (g_option->IsSet(OPTION_TESTMODE))
            for (int channel = kChannelA; channel <= kChannelBarometric; ++channel)
                ScreenMgr()->NotifyNewData(channel);
        ServeNextChannel();
        RemoteMgr()->Poll();
        CheckUsbStick();
        ShowStoppedLogs();
        if (frameWatch.ElapsedMicroseconds() > kFrameMicroseconds) {
            FlushScreen();
            frameWatch.Start();
        }
        AwaitFrame(frameWatch);
        if (g_countingOn && minuteWatch.ElapsedSeconds() > kMinuteSeconds) {
            CountOperatingMinute();
            minuteWatch.Start();
        }
        if (m_running)
            WaitForInput(IdleWaitMicroseconds(logWatch, m_logInterval));
    }
    StopWatching(STDIN_FILENO);

    cOption::DeleteInstance();
    g_option = nullptr;
    cPowerOn::DeleteInstance();
    m_powerOn = nullptr;
    cCommand::DeleteInstance();
    m_command = nullptr;
    return m_running;
}

void cInstMgr::ReadConsoleKey()
{
    if (!ConsoleKeyReady())
        return;
    unsigned char key = 0;
    const ssize_t got = read(STDIN_FILENO, &key, 1);
    if (got < 0)
        m_error.SetMessage("keyboard error");
    else if (got == 0)
        StopWatching(STDIN_FILENO); // at its end the console stays readable
    if (key == 0)
        return;
    const cResponse* response = ScreenMgr()->OnKey(key);
    if (response->GetRawText().find('q') != std::string::npos)
        m_running = false;
}

// The feed holds "x,y" and a line end; points outside the screen are
// dropped (the feed cleared at once), a point's tap clears it when done.
void cInstMgr::ReadRemoteTouchFeed()
{
    if (m_remoteTap.pending) {
        ReleaseRemoteTap();
        return;
    }
    const std::string feed = BoardPath(kRemoteTouchFeed);
    if (!cPathLook().Stat(feed).exists)
        return;
    const int fd = open(feed.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    char text[32] = {};
    const ssize_t length = read(fd, text, sizeof text);
    // Only the first pass can meet the touch from before the start.
    const sFeedStamp atStart = std::exchange(m_feedAtStart, {});
    const bool fromBeforeTheStart = atStart.heldTouch && FeedStamp(fd, HoldsTouch(text, length)) == atStart;
    close(fd);
    if (length <= 0)
        return;
    if (fromBeforeTheStart) {
        Diagnostic("remote touch from before the start dropped");
        ClearRemoteTouchFeed();
        return;
    }
    const bool onlyLineEnd = text[0] == '\r' || text[0] == '\n';
    // The last byte read is normally the line end: of 32 bytes only 31 count.
    text[length - 1] = '\0';
    // "x,y", each a whole number on the screen, and nothing else.
    const std::string tap = cMessage::Line(text);
    const size_t comma = tap.find(',');
    long x = 0;
    long y = 0;
    if (comma != std::string::npos && ReadTypedWhole(tap.substr(0, comma), 0, cFrameBuffer::kWidth, x) &&
        ReadTypedWhole(tap.substr(comma + 1), 0, cFrameBuffer::kHeight, y))
        PressRemoteTap(static_cast<int>(x), static_cast<int>(y), true);
    else if (!onlyLineEnd)
        ClearRemoteTouchFeed();
}

cInstMgr::sFeedStamp cInstMgr::FeedStamp(int fd, bool heldTouch)
{
    struct stat info {};
    if (!heldTouch || fstat(fd, &info) != 0)
        return {};
    return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void cInstMgr::PressRemoteTap(int x, int y, bool fromFeed)
{
    if (m_remoteTap.pending)
        ReleaseRemoteTap();
    cTouchScreen::TakeRemotePress();
    m_remoteTap = {true, x, y, fromFeed};
    ScreenMgr()->OnTouchDown(x, y);
    // The release is due on the next pass.
    WakeWithin(&m_remoteTap, 0);
}

void cInstMgr::ReleaseRemoteTap()
{
    CancelWake(&m_remoteTap);
    const sRemoteTap tap = m_remoteTap;
    m_remoteTap = {};
    if (cTouchScreen::TakeRemoteRelease())
        ScreenMgr()->OnTouchUp(tap.x, tap.y);
    if (tap.fromFeed)
        ClearRemoteTouchFeed();
}

void cInstMgr::ReadTouchPanel()
{
    cTouchScreen* touch = TouchScreen();
    while (touch->Read()) {
        if (touch->TakePress()) {
            const cTouchScreen::sPoint point = touch->GetPoint();
            ScreenMgr()->OnTouchDown(point.x, point.y);
            touch->Flush();
        }
        if (touch->TakeRelease()) {
            const cTouchScreen::sPoint point = touch->GetPoint();
            ScreenMgr()->OnTouchUp(point.x, point.y);
        }
    }
}

void cInstMgr::ServeNextChannel()
{
    if (g_channelIndex < 0 || g_channelIndex >= kChannelCount) {
        g_channelIndex = 0;
        return;
    }
    const int channel = kChannelOrder[g_channelIndex];
    g_channelIndex = (g_channelIndex + 1) % kChannelCount;

    cChannelMgr* channelMgr = ChannelMgr(channel);
    switch (channel) {
    case kChannelComputed:
        // A new-data notice on every visit.
        if (channelMgr->Update())
            NoteReading(channel);
        NotifyNewData(channel);
        break;
    case kChannelC:
        if (!IsSensorFound(channel)) {
            HotPlug(channel);
        } else if (channelMgr->Update()) {
            NoteReading(channel);
            NotifyNewData(channel);
            m_hotPlugWatch.Start();
            m_hotPlugState = 3;
            m_hotPlugSpeedIndex = HotPlugPortSpeedIndex();
        }
        break;
    default:
        if (IsSensorFound(channel) && channelMgr->Update()) {
            NoteReading(channel);
            NotifyNewData(channel);
        }
        break;
    }
}

void cInstMgr::NotifyNewData(int channel)
{
    const uint64_t drawn = cScreenBuffer::DrawSerial();
    ScreenMgr()->NotifyNewData(channel);
    if (cScreenBuffer::DrawSerial() != drawn)
        NoteReadingDrawn();
}

// The stick appears at kStickMount; the program links kStickFolder to it.
void cInstMgr::CheckUsbStick()
{
    const std::string stickMount = BoardPath(kStickMount);
    const std::string stickPath = BoardPath(kStickFolder);
    bool mountedNow = false;
    const cPathLook look;
    const dev_t rootDevice = look.Stat(BoardPath("/")).device;
    const sPathFacts sda1Link = look.Lstat(stickPath);
    bool sda1IsLink = sda1Link.exists && sda1Link.isLink;
    const bool sdaExists = look.Stat(stickMount).exists;
    const sPathFacts sda1 = look.Stat(stickPath);
    const bool sda1Exists = sda1.exists;

    if (!g_stickSettle)
        g_stickSettle.emplace();
    if (sdaExists != g_sdaExisted || sda1Exists != g_sda1Existed) {
        g_stickSettle->Start();
        if (!sdaExists && sda1IsLink) {
            cSystemCall::Run("rm " + ShellPath(kStickFolder));
            sda1IsLink = false;
        }
    }
    g_sdaExisted = sdaExists;
    g_sda1Existed = sda1Exists;

    if (g_stickSettle->ElapsedMicroseconds() > kStickSettleMicroseconds) {
        if (sda1Exists && sda1.device != rootDevice)
            mountedNow = true;
        if (sdaExists && !sda1Exists && !sda1IsLink) {
            Diagnostic("USB symlinking /media/sda1 to /media/sda");
            if (symlink(stickMount.c_str(), stickPath.c_str()) != 0) {
                // Tried again on the next passes while the condition lasts.
            }
        }
    }

    if (mountedNow && !m_usbMounted) {
        m_usbMounted = true;
        m_message.SetIndex(kDisplayCodeUsbMounted);
        Execute(CMD_DCODE, m_message);
        Diagnostic("USB mounted");
    } else if (!mountedNow && m_usbMounted) {
        m_usbMounted = false;
        USBLogFile::CloseAll();
        Diagnostic("USB removed");
        cMessage message;
        const int screen = Execute(QRY_CURRENT_APP, message)->GetInt();
        message.Reset();
        if (screen == kScreenUpgrade) {
            Execute(CMD_APP_MEASURE, message);
            message.SetIndex(0);
            Execute(CMD_INPUT_MENU, message);
        } else if (screen == cScreenMgr::kScreenLogging) {
            Execute(CMD_APP_LOGGING, message);
            message.SetIndex(cScreenMgr::kScreenLogging);
            Execute(CMD_INPUT_MENU, message);
        }
    }
}

void cInstMgr::CountOperatingMinute()
{
    // A minute fails when a counter cannot be read or written; a counter
    // that cannot be read is not written. A counter past the end of the
    // image (a fresh card) was never written: it reads as 0.
    bool ok = true;
    for (int setting : {SETTING_TOTAL_OPERATING_TIME, SETTING_RESETTABLE_OPERATING_TIME}) {
        int minutes = 0;
        if (m_powerOn->GetUShortOrZero(setting, minutes))
            ok = m_powerOn->SetUShort(setting, static_cast<uint16_t>(minutes + 1)) && ok;
        else
            ok = false;
    }
    if (!ok && ++g_failedMinutes > kMaxFailedMinutes)
        g_countingOn = false;
}

bool cInstMgr::IsSensorFound(int channel) const
{
    return ChannelMgr(channel)->GetSensorMgr()->GetCurrentSensor()->IsFound();
}

bool cInstMgr::ReadingRequestDue()
{
    for (int channel : {kChannelA, kChannelB, kChannelC, kChannelBarometric})
        if (ChannelMgr(channel)->GetSensorMgr()->GetCurrentSensor()->IsReadingRequestDue())
            return true;
    return false;
}

bool cInstMgr::PortWaitsForModule(int port)
{
    for (int channel : {kChannelA, kChannelB, kChannelC, kChannelBarometric})
        if (ChannelMgr(channel)->GetSensorMgr()->IsLoadingFor(port))
            return true;
    return false;
}

void cInstMgr::UpdateDeltaOption()
{
    cMessage message;
    message.SetSensorSelected(true);
    message.SetSensor(0);
    int present = 0;
    for (int channel : {kChannelA, kChannelB, kChannelC}) {
        message.SetChannel(channel);
        if (Execute(QRY_PRESENT, message)->GetFieldBool(0))
            ++present;
    }
    if (present < 2)
        g_option->Clear(OPTION_DELTA);
    else
        g_option->Set(OPTION_DELTA);
}
