/*
 * Plays a port from memory, with no device and no waiting: the timeouts of the read calls are
 * ignored. Input moves from m_chunks to m_input, one chunk at each Update, and the read calls take
 * bytes from m_input only. Output gathers in m_written, where its end is compared with the
 * scripted triggers after each character.
 */
#include "support/scripted-port.h"

#include <algorithm>
#include <cstring>

cScriptedPort::cScriptedPort(int number, int index, char address) : m_number(number), m_index(index)
{
    m_settings.addressChar = address;
}

void cScriptedPort::Reply(const std::string& trigger, std::vector<std::string> chunks)
{
    m_replies.emplace_back(trigger, std::move(chunks));
}

size_t cScriptedPort::Pending() const
{
    size_t count = m_input.size();
    for (const std::string& chunk : m_chunks)
        count += chunk.size();
    return count;
}

bool cScriptedPort::SetPortNumber(int number)
{
    m_number = number;
    return true;
}

bool cScriptedPort::SetSettings(cCommSettings settings)
{
    m_settings = settings;
    return true;
}

bool cScriptedPort::SetAddressChar(char address)
{
    m_settings.addressChar = address;
    return true;
}

bool cScriptedPort::SetPrimaryAddress(int address)
{
    m_settings.primaryAddress = address;
    return true;
}

bool cScriptedPort::SetSecondaryAddress(int address)
{
    m_settings.secondaryAddress = address;
    return true;
}

bool cScriptedPort::SetReserved1(int value)
{
    m_settings.reserved1 = value;
    return true;
}

bool cScriptedPort::SetReserved2(int value)
{
    m_settings.reserved2 = value;
    return true;
}

bool cScriptedPort::SetReserved3(int value)
{
    m_settings.reserved3 = value;
    return false;
}

bool cScriptedPort::Connect(cCommSettings settings)
{
    m_settings = settings;
    m_connected = true;
    return true;
}

bool cScriptedPort::Disconnect()
{
    m_connected = false;
    return true;
}

bool cScriptedPort::Update()
{
    ++m_updates;
    if (m_chunks.empty())
        return false;
    // Appended, so bytes not yet read stay in front of the new chunk.
    m_input += m_chunks.front();
    m_chunks.pop_front();
    return true;
}

bool cScriptedPort::SetBaudIndex(int index)
{
    if (index < 0 || index >= kBaudIndexes)
        return false;
    m_settings.baudIndex = index;
    return true;
}

const std::string& cScriptedPort::GetLine()
{
    // Gives all readable bytes, with or without a line end. The reference holds its text until the
    // next GetLine or ReadAll.
    m_line = m_input;
    m_input.clear();
    return m_line;
}

char cScriptedPort::GetChar()
{
    ++m_reads;
    // An empty input also reads as a line end and counts as a read; CharAvailable() tells the two
    // apart.
    if (m_input.empty())
        return '\n';
    char ch = m_input.front();
    m_input.erase(0, 1);
    return ch;
}

bool cScriptedPort::PutChar(char ch)
{
    m_written += ch;
    for (auto reply = m_replies.begin(); reply != m_replies.end(); ++reply) {
        const std::string& trigger = reply->first;
        // The whole output is compared, so a trigger may span several writes, but ClearWritten()
        // in the middle of one breaks the match.
        if (m_written.size() >= trigger.size() &&
            m_written.compare(m_written.size() - trigger.size(), trigger.size(), trigger) == 0) {
            for (const std::string& chunk : reply->second)
                m_chunks.push_back(chunk);
            // Erasing makes the iterator invalid, so the loop must stop here; one character thus
            // fires one reply at most, the earliest added.
            m_replies.erase(reply);
            break;
        }
    }
    return true;
}

bool cScriptedPort::WriteN(const char* data, int length)
{
    for (int i = 0; i < length; ++i)
        PutChar(data[i]);
    return true;
}

const std::string& cScriptedPort::ReadAll(float)
{
    return GetLine();
}

bool cScriptedPort::ReadN(std::string& out, int count, float)
{
    // A negative count reads as 0 and succeeds. With 3 bytes readable and count 5, out gets the 3,
    // they are consumed, and the result is false.
    size_t take = std::min(m_input.size(), static_cast<size_t>(std::max(count, 0)));
    out = m_input.substr(0, take);
    m_input.erase(0, take);
    return take == static_cast<size_t>(std::max(count, 0));
}

bool cScriptedPort::ReadN(char* buffer, int count, float seconds)
{
    std::string out;
    bool complete = ReadN(out, count, seconds);
    memcpy(buffer, out.data(), out.size());
    // The end mark follows the bytes read, so the buffer needs room for count + 1.
    buffer[out.size()] = '\0';
    return complete;
}

bool cScriptedPort::FlushInput()
{
    m_input.clear();
    return true;
}

bool cScriptedPort::Purge()
{
    // Unlike FlushInput, this also drops the chunks still to come; replies not yet fired stay
    // armed.
    m_input.clear();
    m_chunks.clear();
    return true;
}
