#include "communications/protocol-pell.h"

#include "communications/comm.h"
#include "communications/unlock-sequence.h"

const char* const cProtocolPell::kPrompts[kPromptCount] = {
    "Ready\r\n",
    "Invalid Data\r\n",
    "Unknown command\r\n",
    "Zentar Password Needed\r\n",
    "User Password Needed\r\n",
};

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
    m_log.SetSource("protocol-pell");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource("protocol-pell");
    m_log.Write("cProtocolPell constructor...");
    m_log.Write("Construct cProtocolPell object COM:" + std::to_string(m_port->GetPortIndex()) +
                " Address:" + std::string(1, m_address));
    ResetState();
}

cProtocolPell::~cProtocolPell() = default;

bool cProtocolPell::Write(const std::string& command)
{
    m_log.Write(MaskUnlockSequence(command));
    return WriteLiteral(command + "\r");
}

bool cProtocolPell::Broadcast(const std::string& command)
{
    return Write(command);
}

const std::string& cProtocolPell::GetResponse()
{
    // This family never counts characters, so the count is left alone.
    if (m_replyReady) {
        m_replyReady = false;
        m_response = m_reply;
        m_reply.clear();
    } else {
        m_response = kNoResponse;
    }
    return m_response;
}

bool cProtocolPell::ReadyPromptSeen()
{
    if (!m_waitingReady || m_reply.find(kReadyPrompt) == std::string::npos)
        return false;
    m_replyReady = true;
    m_waitingReady = false;
    return true;
}

bool cProtocolPell::Update()
{
    m_port->Update();
    if (m_restartReceive) {
        m_restartReceive = false;
        m_receiveWatch.Start();
    }
    uint32_t elapsed = m_receiveWatch.ElapsedMicroseconds();
    if (static_cast<int64_t>(elapsed) > m_responseTimeout && m_expectingReply && !m_port->CharAvailable()) {
        Report(ERR_COMMUNICATION, DeviceText("Receive timeout device:", m_port->GetPortNumber(), elapsed));
        ClearAfterTimeout();
        m_receiveWatch.Start();
    }
    while (m_port->CharAvailable() && !m_replyReady) {
        char ch = m_port->GetChar();
        m_reply += ch;
        m_port->Update();
        if (ch == '\n')
            m_replyReady = true;
        // A line feed that never comes must not grow the reply without end.
        if (m_reply.size() > kReplyLimit) {
            Report(ERR_OVERFLOW, DeviceText("Receive buffer overflow device:", m_port->GetPortIndex(), elapsed));
            m_replyReady = true;
        }
        ReadyPromptSeen();
        if (m_replyReady)
            m_expectingReply = false;
    }
    return m_replyReady;
}

bool cProtocolPell::WaitResponse(int timeoutMicroseconds, bool logTimeout)
{
    m_replyReady = false;
    m_waitWatch.Start();
    while (!m_replyReady) {
        uint32_t elapsed = m_waitWatch.ElapsedMicroseconds();
        m_port->Update();
        if (static_cast<int64_t>(elapsed) > timeoutMicroseconds && !m_port->CharAvailable()) {
            if (logTimeout)
                m_log.Write(DeviceText("Protocol Pell Sensor wait response timeout port device:",
                                       m_port->GetPortNumber(), elapsed));
            ClearAfterTimeout();
            return false;
        }
        m_port->Update();
        while (m_port->CharAvailable() && !m_replyReady) {
            char ch = m_port->GetChar();
            m_reply += ch;
            if (ch == '\n')
                m_replyReady = true;
            if (m_reply.size() > kReplyLimit) {
                Report(ERR_OVERFLOW,
                       DeviceText("Wait response buffer overflow device:", m_port->GetPortIndex(), elapsed));
                m_replyReady = true;
            }
            ReadyPromptSeen();
        }
    }
    return true;
}

bool cProtocolPell::WaitReady(int timeoutMicroseconds)
{
    m_waitWatch.Start();
    if (!m_waitingReady)
        return true;
    for (;;) {
        uint32_t elapsed = m_waitWatch.ElapsedMicroseconds();
        if (static_cast<int64_t>(elapsed) > timeoutMicroseconds) {
            m_log.Write(DeviceText("Wait ready timeout device:", m_port->GetPortIndex(), elapsed));
            m_waitingReady = false;
            return false;
        }
        m_port->Update();
        while (m_port->CharAvailable()) {
            m_reply += m_port->GetChar();
            // The whole buffer is searched after every character, so a
            // prompt split over several turns is still found.
            for (const char* prompt : kPrompts) {
                if (m_reply.find(prompt) != std::string::npos) {
                    m_reply.clear();
                    m_waitingReady = false;
                    return true;
                }
            }
        }
    }
}

const std::string& cProtocolPell::Query(const std::string& command)
{
    s_queryResult.clear();
    m_command = command;
    Write(m_command);
    if (m_command.find('?') == std::string::npos)
        return s_queryResult;
    if (WaitResponse(m_responseTimeout, true))
        s_queryResult = GetResponse();
    return s_queryResult;
}

bool cProtocolPell::SendIndexed(const std::string& command, int index, double value)
{
    return Send(command, index, value);
}

double cProtocolPell::QueryAtIndex(const std::string& command, int index)
{
    std::string reply = Query(command + " " + std::to_string(index));
    return ValueAfterBlank(reply, 1);
}

double cProtocolPell::QueryAtIndexPair(const std::string& command, int index1, int index2)
{
    std::string reply = Query(command + " " + std::to_string(index1) + "," + std::to_string(index2));
    return ValueAfterBlank(reply, 2);
}
