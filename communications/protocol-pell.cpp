/*
 * Sends keyword commands ended by CR and sorts what comes back into prompts, query answers and
 * readings. Query clears the shared result, gets a reply line through QueryReply and drops it when
 * it is a prompt. A set command is settled by TakeAcknowledgement, which gathers characters until
 * a prompt appears and notes whether it was a refusal. Both paths rest on the one prompt table.
 * The result string is static, so all objects of the class share it and a new query replaces the
 * previous answer.
 */
#include "communications/protocol-pell.h"

#include <algorithm>
#include <cstdlib>

#include "command/message.h"
#include "communications/comm.h"
#include "communications/unlock-sequence.h"

// The acceptance must stay first, since IsAcknowledgement takes the other entries for refusals.
// The line ends belong to the texts because whole replies are compared with them.
const char* const cProtocolPell::kPrompts[kPromptCount] = {
    "Ready\r\n",
    "Invalid Data\r\n",
    "Unknown command\r\n",
    "Zentar Password Needed\r\n",
    "User Password Needed\r\n",
};

// Each row's code equals its index, 0 to 12. A new row needs kErrorCount raised with it, as the
// array size is fixed by that constant.
const sPellError cProtocolPell::kErrors[kErrorCount] = {
    {0, "NO ERROR", "No error has occurred since last power up."},
    {1, "SENSOR OVERPRESSURE", "The calculated pressure was greater than the value stored in PRESS_LIM_MAX."},
    {2, "SENSOR UNDERPRESSURE", "The calculated pressure was less than the value stored in PRESS_LIM_MIN."},
    {3, "SENSOR OVERTEMPERATURE", "The calculated temperature was greater than the value stored in TEMP_LIM_MAX."},
    {4, "SENSOR UNDERTEMPERATURE", "The calculated temperature was less than the value stored in TEMP_LIM_MIN."},
    {5, "BOOTLOADER NOT DETECTED", "The microcontroller bootloader was not detected."},
    {6, "I2C TIMEOUT", "The microcontroller timed out trying to read or write using I2C."},
    {7, "UART BUFFER OVERFLOW", "The UART buffer received more than 512 bytes of data."},
    {8, "ERROR QUEUE IS FULL", "The error queue is now full.  This is the last error to fill the stack."},
    {9, "EXCEEDED CALIBRATION INTERVAL", "Transducer exceeded calibration window."},
    {10, "EEPROM RUNNING OUT OF SPACE", "The EEPROM is 100% full."},
    {11, "CAL ERROR. CONTACT FACTORY", "RTCC drift days is greater than 10000 or less than 0."},
    {12, "ADC STALLED AND RESET",
     "The analog-to-digital converter stalled out and the microprocessor reset it.  This can happen if the shield "
     "isn\xE2\x80\x99t connected to Vin-."},
};

std::string cProtocolPell::s_queryResult;

cProtocolPell::cProtocolPell(cComm* port) : cProtocol(port)
{
    Construct("protocol-pell", "cProtocolPell");
}

cProtocolPell::~cProtocolPell() = default;

bool cProtocolPell::Write(const std::string& command)
{
    // The log gets the masked form, the port the command as given.
    m_log.Write(MaskUnlockSequence(command));
    return WriteLiteral(command + "\r");
}

bool cProtocolPell::Broadcast(const std::string& command)
{
    // Write adds no address to a command, so a broadcast has nothing to do differently.
    return Write(command);
}

void cProtocolPell::CheckAcknowledgement(char)
{
    // The new character is not looked at by itself; the prompt is searched in all of m_reply.
    // Clearing m_waitingReady afterwards makes this happen once per wait.
    if (m_waitingReady && m_reply.find(kReadyPrompt) != std::string::npos) {
        m_replyReady = true;
        m_waitingReady = false;
    }
}

bool cProtocolPell::Update()
{
    // The length limit keeps a reply whose line feed never comes from
    // growing without end.
    return AssembleReply("Receive buffer overflow device:", false);
}

bool cProtocolPell::WaitResponse(int timeoutMicroseconds, bool logTimeout)
{
    return SpinForReply(timeoutMicroseconds, logTimeout, "Protocol Pell Sensor wait response timeout port device:");
}

// A reading: pressure, rate, uncertainty, temperature and one more, by
// commas ("14.69590,0.00000,0.00100,23.50,0"); an answer is one value, or an
// index and a value, or a date of three fields.
bool cProtocolPell::IsReadingReply(const std::string& reply) const
{
    // Five fields have four commas, so a date such as "24,12,31" with two commas is no reading.
    if (std::count(reply.begin(), reply.end(), ',') < kReadingFields - 1)
        return false;
    const char* begin = reply.c_str();
    char* end = nullptr;
    std::strtod(begin, &end);
    // The first field must be a number and nothing else: an empty field leaves end at begin, and
    // "14.7 x,..." stops at the blank instead of the comma.
    return end != begin && *end == ',';
}

// No keyword comes back; an index asked for after the '?' does, just
// before the value ("3 2.5E-04", "ZEN_COEFF 0,7 -1.5E+01").
bool cProtocolPell::IsAnswerTo(const std::string& reply, const std::string& command) const
{
    // A prompt is accepted as an answer here; Query then turns it into an empty result.
    for (const char* prompt : kPrompts)
        if (reply == prompt)
            return true;
    const size_t mark = command.find('?');
    // "LIN_COEFF? 3" gives "3". A command without '?' or with nothing after it gives an empty
    // index, and then any reply is accepted.
    const std::string index =
        mark == std::string::npos ? std::string() : cMessage::Trim(command.substr(mark + 1));
    return index.empty() || CarriesIndex(reply, index);
}

bool cProtocolPell::IsAcknowledgement(const std::string& text, bool& refused) const
{
    for (const char* prompt : kPrompts) {
        if (text.find(prompt) != std::string::npos) {
            // Comparing pointers is enough because prompt is itself an entry of this table. When
            // no prompt is found, refused keeps the caller's value.
            refused = prompt != kPrompts[0];
            return true;
        }
    }
    return false;
}

bool cProtocolPell::TakeAcknowledgement()
{
    while (m_port->CharAvailable()) {
        m_reply += m_port->GetChar();
        // The whole buffer is searched after every character, so a prompt
        // split over several turns is still found; what came before it goes
        // with it.
        bool refused = false;
        if (IsAcknowledgement(m_reply, refused)) {
            m_reply.clear();
            // True is returned for a refusal too; m_lastRefused tells the two apart. Characters
            // behind the prompt stay unread in the port.
            m_lastRefused = refused;
            return true;
        }
    }
    // The port has run dry without a prompt; m_reply keeps the part received so the next call can
    // go on from it.
    return false;
}

const std::string& cProtocolPell::Query(const std::string& command)
{
    // Cleared first so that the early returns below hand back an empty text, not the previous
    // answer.
    s_queryResult.clear();
    m_command = command;
    std::string reply;
    if (!QueryReply(m_command, reply))
        return s_queryResult;
    // A prompt line (a refusal, or a late acknowledgement) answers no query.
    for (const char* prompt : kPrompts)
        if (reply == prompt)
            return s_queryResult;
    s_queryResult = reply;
    Answered(s_queryResult);
    return s_queryResult;
}

bool cProtocolPell::SendIndexed(const std::string& command, int index, double value)
{
    return Send(command, index, value);
}

double cProtocolPell::QueryAtIndex(const std::string& command, int index)
{
    std::string reply = Query(command + " " + std::to_string(index));
    // One blank precedes the value: index 3 asks "LIN_COEFF? 3", and the reply "3 2.5E-04" gives
    // 0.00025.
    return IndexedValue(reply, 1, std::to_string(index));
}

double cProtocolPell::QueryAtIndexPair(const std::string& command, int index1, int index2)
{
    // Joined by a comma without a blank. In "ZEN_COEFF 0,7 -1.5E+01" the value therefore follows
    // the second blank and reads as -15.
    const std::string pair = std::to_string(index1) + "," + std::to_string(index2);
    std::string reply = Query(command + " " + pair);
    return IndexedValue(reply, 2, pair);
}
