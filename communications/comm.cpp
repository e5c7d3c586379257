/*
 * Holds what the port classes share: speed and flow-control texts, default answers, error
 * reporting and the tunnel that joins two ports. OpenTunnel links two ports to each other; from
 * then on each end's PumpTunnel takes its received characters through its own escape matcher and
 * hands them to the partner. The matcher can ask for a new partner speed or for the end of the
 * tunnel. CloseTunnel, reached from the pump or the destructor, unlinks both ends at once. The
 * program-wide tunnel count counts pairs, not ports.
 */
#include "communications/comm.h"

namespace {

// Open tunnels in the program.
int g_openTunnels = 0;

// Same order as kBaudRates, since one speed index serves both tables.
constexpr const char* kBaudTexts[kBaudIndexes] = {"9600", "19200", "38400", "57600", "115200"};
constexpr const char* kFlowControlNames[] = {"None", "Xon/Xoff", "Hardware", "Ack/Enq"};

// Changes only a to z, whatever the locale, so bytes above 127 stay as they are.
char UpperAscii(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool IsLineEnd(char ch) { return ch == '\r' || ch == '\n'; }

// An unsigned decimal text; saturates instead of overflowing.
long DecimalValue(const std::string& digits)
{
    long value = 0;
    // The limit is tested before multiplying, so even a 32-bit long cannot overflow: 99999999 and
    // a 9 give 999999999, and one more digit gives the cap, where the value stays.
    for (char digit : digits)
        value = value < 100000000L ? value * 10 + (digit - '0') : 1000000000L;
    return value;
}

} // namespace

int BaudIndexOfRate(long rate)
{
    for (int i = 0; i < kBaudIndexes; ++i)
        if (kBaudRates[i] == rate)
            return i;
    return -1;
}

const char* BaudTextOfIndex(int index)
{
    if (index < 0 || index >= kBaudIndexes)
        return "?";
    return kBaudTexts[index];
}

const char* cCommSettings::FlowControlName(int flowControl)
{
    if (flowControl < 0 || flowControl >= static_cast<int>(sizeof kFlowControlNames / sizeof *kFlowControlNames))
        return "?";
    return kFlowControlNames[flowControl];
}

// ---------------------------------------------------------------------------
// Escape sequences

void cTunnelEscape::Reset()
{
    m_stop = 0;
    m_speed = 0;
    m_digits.clear();
}

// Runs both matches side by side on the same character, ignoring case. After "TUNNEL_STOP" m_stop
// is 11 and the very next character decides: CR or LF closes, anything else starts the match over.
cTunnelEscape::sAction cTunnelEscape::Feed(char ch)
{
    sAction action;
    const char up = UpperAscii(ch);

    // "TUNNEL_STOP" then CR or LF closes. A mismatch restarts the match
    // without trying the character as a first letter.
    if (m_stop < kStopLength) {
        m_stop = (up == kStop[m_stop]) ? m_stop + 1 : 0;
    } else {
        m_stop = 0;
        if (IsLineEnd(ch)) {
            action.close = true;
            return action;
        }
    }

    // "TUNNEL_BAUD " then decimal digits then CR or LF asks for a speed.
    if (m_speed < kSpeedLength) {
        if (up == kSpeed[m_speed]) {
            ++m_speed;
        } else {
            m_speed = 0;
            m_digits.clear();
        }
    } else if (ch >= '0' && ch <= '9') {
        // No speed has more digits: a longer run asks for none, and what the
        // match keeps stays bounded however many digits come.
        if (m_digits.size() < kLongestSpeed) {
            m_digits += ch;
        } else {
            m_speed = 0;
            m_digits.clear();
        }
    } else {
        // "TUNNEL_BAUD 115200" and CR give index 4; 12345 is not in the table and gives -1, no
        // change. In a CR LF pair the CR clears the match, so the LF does not ask again.
        if (IsLineEnd(ch) && !m_digits.empty())
            action.speedIndex = BaudIndexOfRate(DecimalValue(m_digits));
        m_speed = 0;
        m_digits.clear();
    }
    return action;
}

// ---------------------------------------------------------------------------
// Port base

cComm::cComm() = default;

// The port class's part is already destroyed here, so CloseTunnel must not call this port's pure
// virtual methods.
cComm::~cComm()
{
    // A port that goes away must not leave its partner pointing at it.
    CloseTunnel();
}

bool cComm::Hold()
{
    m_hold = true;
    return true;
}

bool cComm::Release()
{
    m_hold = false;
    return true;
}

bool cComm::IsHeld() { return m_hold; }

bool cComm::IsReservedSupported() { return true; }

bool cComm::GetStatusFlagA() { return false; }
bool cComm::GetStatusFlagB() { return false; }
bool cComm::GetStatusFlagC() { return false; }
bool cComm::GetStatusFlagD() { return false; }

// Uses a fresh record (57600 baud, 8 data bits, 1 stop bit, no parity), not the one the port has
// stored.
bool cComm::ConnectDefault() { return Connect(cCommSettings()); }

bool cComm::Reconnect()
{
    Disconnect();
    return Connect(GetSettings());
}

std::string cComm::GetBaudText() { return BaudTextOfIndex(GetBaudIndex()); }

bool cComm::OutputRequested() { return false; }

void cComm::AwaitDevice(int64_t) {}

bool cComm::PutChars(const std::string& text)
{
    bool written = true;
    // PutChar stands before the && so that it still runs after a failure: later characters are
    // tried, and one failure makes the result false.
    for (char ch : text)
        written = PutChar(ch) && written;
    return written;
}

bool cComm::WriteString(const std::string& text) { return WriteN(text.data(), static_cast<int>(text.size())); }

const std::string& cComm::ReadLine(float seconds)
{
    // Copied because ReadAll's text is a shared result that its next call overwrites.
    m_readLine = ReadAll(seconds);
    // Cuts at the first CR LF pair, so "OK\r\nNEXT" returns "OK" and the rest is dropped. A lone
    // CR or LF does not cut.
    const size_t end = m_readLine.find("\r\n");
    if (end != std::string::npos)
        m_readLine.erase(end);
    return m_readLine;
}

cLog& cComm::GetLog() { return m_log; }

void cComm::Fail(int code, const std::string& message, bool report)
{
    m_error.SetCode(code);
    m_error.SetMessage(message);
    m_log.Write(message);
    if (report)
        m_error.Push();
}

// ---------------------------------------------------------------------------
// Tunnel

bool cComm::IsAnyTunnelOpen() { return g_openTunnels > 0; }

int cComm::OpenTunnelCount() { return g_openTunnels; }

bool cComm::OpenTunnel(cComm* other)
{
    // Each port has at most one partner, and CloseTunnel relies on the two pointers naming each
    // other.
    if (other == nullptr || other == this || m_partner != nullptr || other->m_partner != nullptr) {
        KTR_DIAG(stderr, 1, "tunnel refused\n");
        return false;
    }
    m_partner = other;
    other->m_partner = this;
    // A sequence half matched in an earlier tunnel must not be completed by the first characters
    // of this one.
    m_escape.Reset();
    other->m_escape.Reset();
    ++g_openTunnels;
    FlushInput();
    Drain();
    other->FlushInput();
    other->Drain();
    KTR_DIAG(stderr, 0, "tunnel open %d <-> %d\n", GetPortNumber(), other->GetPortNumber());
    return true;
}

void cComm::CloseTunnel()
{
    cComm* partner = m_partner;
    if (partner == nullptr)
        return;
    // Counted down once per pair: both pointers are cleared below, so a later call from the other
    // end returns early.
    --g_openTunnels;
    m_pumping = false;
    partner->m_pumping = false;
    partner->m_partner = nullptr;
    m_partner = nullptr;
}

void cComm::PumpTunnel()
{
    cComm* partner = m_partner;
    if (partner == nullptr || m_pumping)
        return;
    // Set on both ends, this makes IsTunnelIdle false while characters move, and makes a nested
    // PumpTunnel on either end return at once.
    m_pumping = true;
    partner->m_pumping = true;
    while (CharAvailable()) {
        const char ch = GetChar();
        const cTunnelEscape::sAction action = m_escape.Feed(ch);
        // The letters of the stop sequence have already gone to the partner; only the closing CR
        // or LF is held back. CloseTunnel has cleared both pumping flags, so returning here leaves
        // none set.
        if (action.close) {
            KTR_DIAG(stderr, 0, "tunnel closed by port %d\n", GetPortNumber());
            CloseTunnel();
            return;
        }
        if (action.speedIndex >= 0)
            partner->SetBaudIndex(action.speedIndex);
        partner->PutChar(ch);
    }
    m_pumping = false;
    partner->m_pumping = false;
}
