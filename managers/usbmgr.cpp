#include "managers/usbmgr.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "command/message.h"
#include "communications/comm-usb.h"
#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"

namespace {

constexpr const char* kUsbMgrSource = "usbmgr";
constexpr const char* kNotPresent = "Not present";
constexpr const char* kUnknownTarget = "Unknown target";

// Ports probed, in order: 20 is left out, its device is the RS-232 remote
// port's (serial port 4).
constexpr int kProbedPorts[] = {17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

// What an identity reply must show.
constexpr const char* kAddressedQuery = "ID?";
constexpr const char* kKeywordQuery = "*IDN?";
constexpr const char* kKeywordRefusal = "UNKNOWN COMMAND";
constexpr const char* kMakerWord = "ZENTAR";
constexpr size_t kMinimumCommas = 3;
// The version text: this many characters from this far after the last comma.
constexpr size_t kVersionOffset = 3;
constexpr size_t kVersionLength = 4;

struct sTarget {
    int index = 0;
    bool present = false;
    cMString text = kNotPresent;
};

// Class-wide state: lives for the run, whatever happens to the objects.
struct sProbeState {
    bool firstConstruction = true;
    bool probePending = true;
    std::array<sTarget, cUsbMgr::kTargets> targets;
};

sProbeState& State()
{
    static sProbeState state;
    return state;
}

cCommSettings ProbeSettings()
{
    cCommSettings settings;
    settings.flowControl = 0;
    settings.baudIndex = 3; // 57600
    settings.dataBitsIndex = 1;
    settings.stopBitsIndex = 0;
    settings.parityIndex = 0;
    settings.icDelay = 0;
    settings.echoFlag = 0;
    settings.addressChar = '*';
    return settings;
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The addressed module's identity: "I" and "D" at positions 2 and 3 and at
// least three commas.
bool IsAddressedIdentity(const std::string& reply)
{
    return reply.size() > 3 && reply[2] == 'I' && reply[3] == 'D' &&
           static_cast<size_t>(std::count(reply.begin(), reply.end(), ',')) >= kMinimumCommas;
}

// The port objects of the targets, made together on first need.
std::array<cCommUsb, cUsbMgr::kPortObjects>& PortObjects()
{
    static std::array<cCommUsb, cUsbMgr::kPortObjects> ports;
    return ports;
}

cCommUsb* SparePort()
{
    static cCommUsb spare;
    return &spare;
}

} // namespace

cUsbMgr::cUsbMgr()
{
    m_error.SetSource(kUsbMgrSource);
    m_error.SetType(1);
    m_error.SetCode(0);
    m_log.SetSource(kUsbMgrSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_log.Write("Construct usb manager object...\n");

    sProbeState& state = State();
    if (!state.firstConstruction)
        return;
    for (sTarget& target : state.targets)
        target = sTarget();
    Probe();
    state.firstConstruction = false;
}

cUsbMgr::~cUsbMgr() = default;

void cUsbMgr::Probe()
{
    sProbeState& state = State();
    if (!state.probePending)
        return;
    state.probePending = false;
    for (int port : kProbedPorts)
        ProbePort(port);
}

void cUsbMgr::ProbePort(int number)
{
    cCommUsb port;
    port.SetPortNumber(number);
    // Ports without an adaptor fail at once and are skipped silently.
    if (!port.Connect(ProbeSettings()))
        return;

    int attempt = 1;
    while (attempt != 0) {
        // A fresh protocol per attempt (its construction clears the
        // class-wide addressing flag).
        cProtocolZentar addressed(&port);
        addressed.Write(kAddressedQuery);
        if (!addressed.WaitResponse(kReplyTimeout, true)) {
            // Silence: no further attempt.
            attempt = 0;
            KTR_DIAG(stderr, 0, "%d: could not connect, no response...", number);
            break;
        }
        std::string reply = cMessage::Upper(addressed.GetResponse());
        m_log.Write(reply);
        if (Identify(port, reply)) {
            attempt = 0;
            Record(number, port.GetDeviceName(), reply);
        } else {
            KTR_DIAG(stderr, 0, "incomplete:%s\n", reply.c_str());
            if (++attempt > kAttempts)
                break;
        }
    }
    if (attempt != 0)
        KTR_DIAG(stderr, 0, "%d: could not connect, incorrect response...", number);
    port.Disconnect();
}

bool cUsbMgr::Identify(cCommUsb& port, std::string& reply)
{
    if (!Contains(reply, kKeywordRefusal))
        return IsAddressedIdentity(reply);

    // A keyword module refused the addressed query: ask in its own words and
    // judge the line as received.
    cProtocolPell keyword(&port);
    keyword.Write(kKeywordQuery);
    if (!keyword.WaitResponse(kReplyTimeout, true))
        return false;
    reply = keyword.GetResponse();
    return Contains(reply, kMakerWord);
}

void cUsbMgr::Record(int number, const std::string& device, const std::string& reply)
{
    const int k = number - kFirstPort;
    if (k < 0 || k >= kTargets) {
        // The target tables end at port 25.
        m_log.Write("Module on port " + std::to_string(number) + " beyond the targets, not recorded. ID:" + reply);
        KTR_DIAG(stderr, 0, "%s:%d module not recorded, no target for the port. ID:%s", device.c_str(), number,
                 reply.c_str());
        return;
    }
    sTarget& target = State().targets[static_cast<size_t>(k)];
    target.index = k;
    target.present = true;
    const size_t comma = reply.rfind(',');
    if (comma != std::string::npos) {
        const size_t start = comma + kVersionOffset;
        target.text = start < reply.size() ? reply.substr(start, kVersionLength) : std::string();
    }
    const std::string version = target.text.ToBytes();
    KTR_DIAG(stderr, 0, "%s:%d version:%s Zentar usb device connected. ID:%s", device.c_str(), number,
             version.c_str(), reply.c_str());
}

cCommUsb* cUsbMgr::GetUsbComm(int target)
{
    std::array<cCommUsb, kPortObjects>& ports = PortObjects();
    if (!IsPresent(target))
        return SparePort();
    const int index = State().targets[static_cast<size_t>(target)].index;
    if (index < 0 || index >= kPortObjects) {
        KTR_DIAG(stderr, 0, "no code for usb%d ", index);
        return SparePort();
    }
    cCommUsb& port = ports[static_cast<size_t>(index)];
    port.SetPortIndex(index);
    if (!port.IsConnected())
        port.Connect(ProbeSettings());
    return &port;
}

bool cUsbMgr::IsPresent(int target)
{
    return target >= 0 && target < kTargets && State().targets[static_cast<size_t>(target)].present;
}

cMString cUsbMgr::TargetName(int target)
{
    if (target < 0 || target >= kTargets)
        return cMString(kUnknownTarget);
    return State().targets[static_cast<size_t>(target)].text;
}
