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
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/timer.h"

class cComm;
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

    // The wire form of a command's response for the message's port.
    const std::string& FormatReply(const cMessage& message, const cResponse& response);

    // The port object of a remote port index (any other index: Ethernet).
    static cComm* PortOf(int port);
    // Runs the tunnel-stop handler with the work message.
    void StopTunnel();

    // Command handlers.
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

    cLog& GetLog() { return m_log; }

    // Tests: a port object of their own in a row (null: the row's own).
    static void UsePort(int port, cComm* comm);

    // Stand-ins (managers/remotemgr-stand-ins.cpp) of the port settings:
    // the log of the remote port named in the message's parameter
    // ("REMOTE_RS232", "REMOTE_USB", ...) to the output mode in its index;
    // the remote settings of slot n (0 to 4) into the live slot and
    // applied, or the live ones into slot n (false when the settings store
    // failed).
    const cResponse* SetPortLog(cMessage& message);
    bool LoadConfiguration(int n);
    bool SaveConfiguration(int n);
    // Stand-in: what the configuration copies report.
    void SetStoreResult(bool ok) { m_storeResult = ok; }

    // Stand-ins of the port-setting handlers the DQuartz command set runs,
    // each for the request's port: the port's channel by name (CMD_CHAN,
    // refused when the channel has no sensor) and its label (QRY_CHAN; a
    // source that is no port has channel A); the repeat on and off
    // (CMD_REMREPEAT, CMD_REMSTOP); the serial format (CMD_SBAUD,
    // CMD_SDATA, CMD_SSTOP, CMD_SPARITY) on the RS-232 port, then on the
    // USB device port, ok as the RS-232 port answers and nothing stored;
    // and its read-back (QRY_SBAUD, QRY_SDATA, QRY_SPARITY).
    const cResponse* SetChannel(cMessage& message);
    const cResponse* ChannelQuery(cMessage& message);
    const cResponse* SetRepeat(cMessage& message);
    const cResponse* SetSerialFormat(cMessage& message);
    const cResponse* SerialFormatQuery(cMessage& message);

private:
    static bool IsRow(int port) { return port >= 0 && port < kRows; }
    void RegisterCommands();
    void RegisterPortSettingStandIns();
    void ApplyStoredCommandSet();
    void HandleLine(int port, cComm& comm);
    // The identity, command-set and options requests; true when the line
    // was one of them.
    bool AnswerFastPath(int port, cComm& comm, const std::string& line);
    void RunQueue(int port, cComm& comm, const std::string& line);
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

    cLog m_log;
    cError m_error;
    cMessage m_message;
    cResponse m_response;
    cTimer m_repeatTimer[kRows];
    cParserMgr* m_parserMgr;
    int32_t m_channel[kRows] = {};
    int32_t m_terminator[kRows];
    bool m_remoteChanged = false;
    bool m_remoteState = false;
    bool m_repeat[kRows] = {};
    int32_t m_repeatCommand[kRows];
    bool m_activity = false;
    bool m_newInput[kRows] = {};
    bool m_newOutput[kRows] = {};
    std::string m_lastInput[kRows];
    std::string m_lastOutput[kRows];
    bool m_tunnelSeen = false;
    int32_t m_tunnelTarget = 0;
    int32_t m_tunnelChannel = 0;
    cResponse m_portLogResponse;
    bool m_storeResult = true;
};
