// The remote manager: owns the four remote ports (RS-232, USB device port,
// Ethernet, GPIB), polls them once per pass of the main loop and carries
// every received line along the request road: the identity, command-set
// and options requests are answered here; every other line goes to the
// parser of the port's command set, whose queued commands run on the
// command bus; failures are recorded as errors and replies are formatted
// per command set and written back.
//
// One work message carries every request of every port and is never reset:
// fields a line does not set keep what earlier lines left in them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/installer-command.h"
#include "utility/log.h"
#include "utility/timer.h"

class cComm;
class cParser;
class cParserMgr;

// Remote port indexes: the port's type, the row of the per-port tables and
// the source of every message a remote line produces.
enum eRemotePort : int32_t {
    REMOTE_GPIB = SOURCE_GPIB,
    REMOTE_RS232 = SOURCE_RS232,
    REMOTE_USB = SOURCE_USB,
    REMOTE_ETHERNET = SOURCE_ETHERNET,
};

class cRemoteMgr {
public:
    static constexpr int kRows = 10;
    // The ports in their polling order.
    static constexpr int kPollOrder[] = {REMOTE_RS232, REMOTE_USB, REMOTE_ETHERNET, REMOTE_GPIB};
    // Display events: a remote setting changed; a port's channel changed.
    static constexpr int kDisplayRemoteSettings = 17;
    static constexpr int kDisplayChannel = 3;

    cRemoteMgr();
    ~cRemoteMgr();
    cRemoteMgr(const cRemoteMgr&) = delete;
    cRemoteMgr& operator=(const cRemoteMgr&) = delete;

    // Opens the ports: the Ethernet server, the USB device port (speed
    // index 3) and the RS-232 port on their port numbers, the GPIB port
    // (and its board when the link connects); then applies the stored
    // command set. A port number the port refuses leaves it closed.
    void Init(int usbPort, int rs232Port, int gpibPort);
    // The instrument manager's form (Ethernet and console port numbers are
    // not the remote manager's to choose).
    void Init(int ethernetPort, int usbPort, int rs232Port, int gpibPort, int consolePort);

    // One pass: every port in the polling order, the tunnel panel, and the
    // remote-change and remote-state flags.
    void Poll();
    void PollPort(int port);
    // The port takes no further line in this pass: the request of its last
    // line is done on a later pass (a host's tap is released on the next
    // pass, before the ports are polled), and its host's next line must see
    // it done. A port's lines act in the order sent.
    void EndTurn(int port);
    // Work of the main loop that falls due while a host keeps sending (the
    // modules' reading requests): once a port's turn has answered a
    // request, it ends while this says so, and the host's next line waits
    // for the next pass. Null: a turn takes what its port has.
    void SetLoopWorkDue(std::function<bool()> due);
    // Whether a port's host waits for what its last request started (a
    // load of a module's values): the port takes no further line until it
    // is done, or the host's session ends. Null: no port waits.
    void SetPortWaits(std::function<bool(int port)> waits);

    // The wire form of a command's response for the message's port.
    const std::string& FormatReply(const cMessage& message, const cResponse& response);

    // The port object of a remote port index (any other index: Ethernet).
    static cComm* PortOf(int port);
    // The host session on a port row (cComm::GetSession): it changes when
    // the TCP client goes, at go-to-local and when the port's settings
    // change; 0 for a row without a port.
    static uint32_t SessionOf(int row);
    // Runs the tunnel-stop handler with the work message.
    void StopTunnel();

    // The port-setting commands and queries on channels 0 to 4 (each
    // handler clears the manager's response first).
    void RegisterCommands();
    // The stored command set (every row, by name), GPIB address and RS-232
    // format applied; the USB device port keeps its defaults.
    void ApplyStoredSettings();
    // Stored item 30 copied from configuration `from` to `to`, then the
    // live configuration selected again; a copy into the live
    // configuration is applied to every row. False when the store failed.
    bool CopyConfiguration(int from, int to);
    // Configuration n into the live one (CMD_LOAD), or the live one into
    // configuration n (CMD_SAVE).
    bool LoadConfiguration(int n) { return CopyConfiguration(n, 0); }
    bool SaveConfiguration(int n) { return CopyConfiguration(0, n); }
    // The remote-port part of CMD_LOG: the log of the port named in the
    // parameter to the destination named there; always ok.
    const cResponse* SetPortLog(cMessage& message);
    // The output format of a row (QRY_STD formats the standard reading by
    // it); set from 1 to 7 as 0 to 6, anything else refused.
    int GetOutputFormat(int row) const { return IsRow(row) ? m_outputFormat[row] : 0; }
    bool SetOutputFormat(int row, unsigned value);

    // Command handlers reached from elsewhere.
    const cResponse* SetCommandSet(cMessage& message);    // CMD_CMDSET
    const cResponse* CommandSetQuery(cMessage& message);  // QRY_CMDSET
    const cResponse* TunnelStop(cMessage& message);       // CMD_TUNNEL_STOP

    // Whether some port's remote state became set since the poll before,
    // and whether some port is in the remote state (both written by Poll).
    bool IsRemoteChanged() const { return m_remoteChanged; }
    bool IsRemoteState() const { return m_remoteState; }
    // The last line (cleaned) and reply of a port row.
    const std::string& LastInput(int port) const;
    const std::string& LastOutput(int port) const;
    int GetChannel(int port) const { return IsRow(port) ? m_channel[port] : 0; }
    // The role of the port at the far end of the recorded tunnel (0: none).
    int GetTunnelTarget() const { return m_tunnelTarget; }

    cLog& GetLog() { return m_log; }

    // Tests: a port object of their own in a row (null: the row's own).
    static void UsePort(int port, cComm* comm);

private:
    using tHandler = const cResponse* (cRemoteMgr::*)(cMessage&);
    struct sCommandRow {
        int id;
        tHandler handler;
    };
    static const sCommandRow kCommands[];

    static bool IsRow(int port) { return port >= 0 && port < kRows; }
    // The four rows that have a port.
    static bool IsPortRow(int port);
    // Every row's command set by the name of a kind (a kind outside the
    // table names none: nothing changes).
    void SelectKindOnEveryRow(int kind);
    // Takes the port's line and answers it; whether it was a request (more
    // than its line end).
    bool HandleLine(int port, cComm& comm);
    // The identity, command-set and options requests; true when the line
    // was one of them.
    bool AnswerFastPath(int port, cComm& comm, const std::string& line);
    void RunQueue(int port, cComm& comm, const std::string& line);
    // Whether the response goes back to the host: any text, and a query
    // that succeeded even when its value is empty (an empty line, so a host
    // waiting for its reply gets one). Commands stay silent.
    static bool IsAnswered(const cMessage& message, const cResponse& response);
    // Runs the work message into the response: a parser-specific command
    // through the port's parser, any other on the command bus (the PACE
    // set's replies in its own form).
    void RunRequest(cParser& parser, int kind);
    void AnswerTalkRequest(int port, cComm& comm);
    void Repeat(int port, cComm& comm);
    void WatchTunnel();
    // Pushes an error of the port with the code and message.
    void Report(int port, int code, const std::string& message);
    // The line as last-input and error texts show it: backspaces applied,
    // a password masked, CR and LF removed.
    static std::string Cleaned(const std::string& line);
    // The reply-address prefix of the DQuartz command set.
    std::string AddressPrefix(int port, const std::string& line) const;
    // Writes a reply of the request road and keeps it as the port's output.
    void Reply(int port, cComm& comm, const std::string& reply);
    int CommandSetOf(const cMessage& message);
    // The port CMD_INSTALL takes over: the request's own, and whether its
    // line ended at a CR.
    cInstallCommand::sRequestPort InstallPort(int source) const;

    // Handler answers: cleared, then ok; or a reply text, ok and display
    // code 0.
    const cResponse* Answer(bool ok, int displayCode = 0);
    const cResponse* AnswerText(const std::string& text);
    const cResponse* AnswerYesNo(bool yes);

    // Port settings (managers/remotemgr-settings.cpp).
    const cResponse* SetGpibAddress(cMessage& message);   // CMD_ADDR
    const cResponse* SerialSetting(cMessage& message);    // CMD_SBAUD, CMD_SDATA, CMD_SSTOP, CMD_SPARITY, CMD_ECHO
    const cResponse* EthernetSetting(cMessage& message);  // CMD_IP, CMD_NETMASK, CMD_GATEWAY, CMD_PORT, CMD_DHCP, CMD_HOSTNAME
    const cResponse* InitializeGpib(cMessage& message);   // CMD_GPIB_INITIALIZE
    const cResponse* PortQuery(cMessage& message);        // QRY_ADDR, QRY_GPIB_VERSION, QRY_SBAUD ... QRY_MACADDRESS
    const cResponse* NotImplemented(cMessage& message);   // CMD_REMC, CMD_TERM, QRY_PROTOCOL, QRY_TERM
    // Requests (managers/remotemgr-commands.cpp).
    const cResponse* SetChannel(cMessage& message);         // CMD_CHAN
    const cResponse* SetSrqMask(cMessage& message);         // CMD_SRQMASK
    const cResponse* GoToLocal(cMessage& message);          // CMD_GTL
    const cResponse* RepeatOn(cMessage& message);           // CMD_REMREPEAT
    const cResponse* RepeatOff(cMessage& message);          // CMD_REMSTOP
    const cResponse* SetOutputFormatCommand(cMessage& message);  // CMD_OUTFORM
    const cResponse* Capture(cMessage& message);            // CMD_CAPTURE
    const cResponse* OpenTunnel(cMessage& message);         // CMD_TUNNEL
    const cResponse* ChannelQuery(cMessage& message);       // QRY_CHAN
    const cResponse* RemoteChangeQuery(cMessage& message);  // QRY_REMOTE_CHANGE
    const cResponse* RemoteStateQuery(cMessage& message);   // QRY_REMOTE_STATE
    const cResponse* SrqMaskQuery(cMessage& message);       // QRY_SRQMASK
    const cResponse* OutputFormatQuery(cMessage& message);  // QRY_OUTFORM
    const cResponse* DialectQuery(cMessage& message);       // QRY_SUBCMDSET
    const cResponse* ActivityQuery(cMessage& message);      // QRY_REMOTE_ACTIVITY
    const cResponse* TrafficQuery(cMessage& message);       // QRY_NEW_INPUT, QRY_NEW_OUTPUT, QRY_LAST_INPUT, QRY_LAST_OUTPUT
    // The role a tunnel request names, asked of the sensor managers; 0 for
    // none. The request's channel is set to the channel it names.
    int TunnelRole(const std::string& parameter, cMessage& message);
    int PresentRole(int channel, cMessage& message);

    cLog m_log;
    cError m_error;
    cMessage m_message;
    cResponse m_response;
    cTimer m_repeatTimer[kRows];
    cParserMgr* m_parserMgr;
    int32_t m_channel[kRows] = {};
    int32_t m_outputFormat[kRows] = {};
    int32_t m_terminator[kRows];
    int32_t m_srqMask[kRows];
    bool m_remoteChanged = false;
    bool m_remoteState = false;
    bool m_repeat[kRows] = {};
    // The port's turn in this pass has ended (EndTurn).
    bool m_turnEnded[kRows] = {};
    std::function<bool()> m_loopWorkDue;
    std::function<bool(int)> m_portWaits;
    // The port waits (SetPortWaits), since its host's session given.
    bool m_waiting[kRows] = {};
    uint32_t m_waitingSession[kRows] = {};
    // The host's session a row's repeat was started in: a TCP host's
    // repeat ends with its connection.
    uint32_t m_repeatSession[kRows] = {};
    // The last request of a row that produced reply text, as it ran, and
    // the command set it was made in; until one has (or after another set
    // was chosen), the repeat sends the standard reading of the row's
    // channel.
    struct sRepeatQuery {
        int kind;
        cMessage request;
    };
    std::optional<sRepeatQuery> m_repeatQuery[kRows];
    bool m_activity = false;
    bool m_newInput[kRows] = {};
    bool m_newOutput[kRows] = {};
    std::string m_lastInput[kRows];
    std::string m_lastOutput[kRows];
    // The raw last line of a row ended at a CR (its LF may still be unread).
    bool m_lineEndedAtCr[kRows] = {};
    bool m_tunnelSeen = false;
    int32_t m_tunnelTarget = 0;
    int32_t m_tunnelChannel = 0;
    cInstallCommand m_install;
};
