/*
 * Frames a module's commands with its address and takes the answers apart. Query and QueryRaw call
 * the base's QueryReply, which comes back to Write and WaitResponse here and returns one reply.
 * Query accepts it if the echoed keyword matches the one sent; the polled path through Update and
 * AcceptReply compares addresses instead. The result texts are static, so objects of this class
 * overwrite one another's last answer.
 */
#include "communications/protocol-zentar.h"

#include <cstdlib>

#include "command/message.h"
#include "communications/comm.h"
#include "communications/unlock-sequence.h"

std::string cProtocolZentar::s_queryResult;
std::string cProtocolZentar::s_rawResult;

namespace {

std::string TrimLeadingBlanks(const std::string& text)
{
    // With nothing but blanks, substr(npos) would throw, so that case gives an empty string.
    size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

} // namespace

cProtocolZentar::cProtocolZentar(cComm* port) : cProtocol(port)
{
    Construct("protocol-zentar", "cProtocolZentar");
}

cProtocolZentar::~cProtocolZentar() = default;

bool cProtocolZentar::Write(const std::string& command)
{
    m_log.Write(MaskUnlockSequence(command));
    // With address '1', "ZC?" goes out as "#1ZC?" and CR. WriteLiteral looks for the '?' in this
    // frame to decide whether a reply is due.
    return WriteLiteral("#" + std::string(1, m_address) + command + "\r");
}

bool cProtocolZentar::Broadcast(const std::string& command)
{
    // Write takes the address from the member, so it is swapped for the call and put back; left at
    // '*', AcceptReply would take lines from other addresses.
    char address = m_address;
    m_address = '*';
    bool written = Write(command);
    m_address = address;
    return written;
}

bool cProtocolZentar::Update()
{
    return AssembleReply("Receive buffer overflow device:", true);
}

bool cProtocolZentar::AcceptReply()
{
    // A line from another address answers nothing of this module's.
    if (m_reply.empty() || m_reply.back() != '\n' || m_reply[0] == m_address || m_address == '*')
        return true;
    Report(ERR_COMMUNICATION, "Addressing error device:" + std::to_string(m_port->GetPortIndex()) +
                                  " Should be:" + std::string(1, m_address) + " Is:" + std::string(1, m_reply[0]));
    s_addressError = true;
    m_waitingReady = false;
    m_expectingReply = false;
    // The stray reply is dropped, so the next one starts clean.
    m_reply.clear();
    m_receivedCount = 0;
    return false;
}

void cProtocolZentar::CheckAcknowledgement(char ch)
{
    // The 'R' completes the reply without a line end. A query clears m_waitingReady, so an 'R'
    // inside its answer is ordinary text.
    if (m_waitingReady && ch == 'R') {
        m_replyReady = true;
        m_waitingReady = false;
    }
}

bool cProtocolZentar::WaitResponse(int timeoutMicroseconds, bool logTimeout)
{
    return SpinForReply(timeoutMicroseconds, logTimeout, "Protocol Zentar wait response timeout port device:");
}

// A reading: the address, then the pressure ("1  14.69590 ,+0.00000"); an
// answer echoes its keyword after the address ("1 ZC 0.0000000e+00").
bool cProtocolZentar::IsReadingReply(const std::string& reply) const
{
    // Starting at 1 passes the address. strtod moves on over "14.69590" but stays put at the 'Z'
    // of "ZC", so the latter is no reading.
    const size_t first = reply.find_first_not_of(' ', 1);
    if (reply.empty() || first == std::string::npos)
        return false;
    const char* begin = reply.c_str() + first;
    char* end = nullptr;
    std::strtod(begin, &end);
    return end != begin;
}

bool cProtocolZentar::IsAcknowledgement(const std::string& text, bool& refused) const
{
    refused = false;
    return text.find('R') != std::string::npos;
}

bool cProtocolZentar::TakeAcknowledgement()
{
    // Everything before the 'R' is discarded.
    while (m_port->CharAvailable()) {
        if (m_port->GetChar() == 'R')
            return true;
    }
    return false;
}

namespace {

// A query's keyword and the index between it and the '?' ("LCC% 3?").
void SplitQuery(const std::string& command, std::string& keyword, std::string& index)
{
    // "LCC% 3?" gives the keyword "LCC%" and the index "3"; without a '?' the whole command is
    // split.
    const std::string head = TrimLeadingBlanks(command.substr(0, command.find('?')));
    const size_t blank = head.find(' ');
    keyword = head.substr(0, blank);
    index = blank == std::string::npos ? std::string() : cMessage::Trim(head.substr(blank));
}

// A reply's echoed keyword and the value after it, to its line end.
void SplitReply(const std::string& reply, std::string& token, std::string& value)
{
    const std::string rest = TrimLeadingBlanks(reply.empty() ? reply : reply.substr(1));
    const size_t blank = rest.find(' ');
    token.clear();
    value.clear();
    // A keyword with no blank after it leaves both parts empty, so it is not taken as an answer to
    // that keyword.
    if (blank == std::string::npos)
        return;
    token = rest.substr(0, blank);
    value = TrimLeadingBlanks(rest.substr(blank));
    value = value.substr(0, value.find_first_of("\r\n"));
}

} // namespace

bool cProtocolZentar::IsAnswerTo(const std::string& reply, const std::string& command) const
{
    std::string keyword, index, token, value;
    SplitQuery(command, keyword, index);
    SplitReply(reply, token, value);
    // For "LCC% 3?" the reply "1 LCC% 3 2.5" has the value "3 2.5", whose field before the last
    // must be the index 3.
    return token == keyword && (index.empty() || CarriesIndex(value, index));
}

const std::string& cProtocolZentar::Query(const std::string& command)
{
    s_queryResult.clear();
    m_command = command;
    std::string reply;
    if (!QueryReply(m_command, reply))
        return s_queryResult;
    std::string keyword, index, token;
    SplitQuery(m_command, keyword, index);
    SplitReply(reply, token, s_queryResult);
    if (keyword != token) {
        s_queryResult.clear();
        Report(ERR_COMMUNICATION, "Improper response:" + std::to_string(m_port->GetPortIndex()) + " cmd:" + keyword +
                                      " rsp:" + token + " Sent:" + m_command + " Recv:" + reply);
        return s_queryResult;
    }
    // Reached after the keyword check, so a mismatch leaves m_answered false and the typed queries
    // return their "none" value.
    Answered(s_queryResult);
    return s_queryResult;
}

bool cProtocolZentar::SendIndexed(const std::string& command, int index, double value)
{
    return Send(command, index, value);
}

double cProtocolZentar::QueryAtIndex(const std::string& command, int index)
{
    std::string value = Query(command + " " + std::to_string(index) + "?");
    // From "3 2.5" the one skip drops the echoed index and leaves 2.5; another index gives NaN.
    return IndexedValue(value, 1, std::to_string(index));
}

const std::string& cProtocolZentar::QueryRaw(const std::string& command)
{
    s_rawResult.clear();
    m_command = command;
    std::string reply;
    // The true lets a reply in a reading's form through, which QueryReply would otherwise pass
    // over on an untied line.
    if (QueryReply(m_command, reply, true)) {
        s_rawResult = reply;
        Answered(s_rawResult);
    }
    return s_rawResult;
}
