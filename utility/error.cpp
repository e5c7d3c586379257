/*
 * Collects error records in two program-wide lists and hands them back oldest first. A reporter
 * fills its own cError through the setters and pushes it; the record goes to both lists, which
 * drop their oldest past 200. Peek and Pop write into the same m_current that the setters fill, so
 * an object that reads and then pushes must set its fields again.
 */
#include "utility/error.h"

#include <deque>

#include "utility/log.h"

namespace {

// Built at the first call, so a push from another file's static initialisation already finds its
// list.
std::deque<cErrorRecord>& Pending()
{
    static std::deque<cErrorRecord> list;
    return list;
}

std::deque<cErrorRecord>& HistoryList()
{
    static std::deque<cErrorRecord> list;
    return list;
}

void TakeOldest(std::deque<cErrorRecord>& list, cErrorRecord& into, bool remove)
{
    // On an empty list a peek leaves the record alone, while a pop writes the "unknown" one with
    // code 0, so the caller does not take the previous error twice.
    if (list.empty()) {
        if (remove) {
            into.source = "unknown";
            into.type = 9;
            into.code = 0;
            into.message = "?";
            into.calibrationLocked = false;
        }
        return;
    }
    into = list.front();
    if (remove)
        list.pop_front();
}

} // namespace

void cError::SetSource(const std::string& source) { m_current.source = m_history.source = source; }

void cError::SetType(int type) { m_current.type = m_history.type = type; }

void cError::SetChannel(int channel)
{
    m_current.channel = m_history.channel = channel;
    m_current.channelValid = m_history.channelValid = true;
}

void cError::SetCode(int code) { m_current.code = m_history.code = code; }

void cError::SetMessage(const std::string& text)
{
    std::string message = text.substr(0, kMessageLimit);
    // Only the first line is kept: "Timeout\r\nport 3" becomes "Timeout". Without a CR or LF, find
    // gives npos and substr keeps the whole text.
    message = message.substr(0, message.find('\r'));
    message = message.substr(0, message.find('\n'));
    m_current.message = m_history.message = message;
    if (Pending().size() > kListLimit - 1)
        Pending().pop_front();
    if (HistoryList().size() > kListLimit - 1)
        HistoryList().pop_front();
}

void cError::Push() { PushRecord(false); }

void cError::PushCalibrationLocked() { PushRecord(true); }

void cError::PushRecord(bool calibrationLocked)
{
    // Set on every push, so a refusal marked earlier does not cling to the object's next error.
    m_current.calibrationLocked = calibrationLocked;
    LogPrintf(stderr, 1, __FILE__, __LINE__, "Push:%s\r\n", m_current.message.c_str());
    Pending().push_back(m_current);
    m_history = m_current;
    HistoryList().push_back(m_history);
    if (Pending().size() > kListLimit)
        Pending().pop_front();
    if (HistoryList().size() > kListLimit)
        HistoryList().pop_front();
}

void cError::PushUnlessPending()
{
    // Only the newest record is compared, and not its type: A, A gives one record, but A, B, A
    // gives three.
    if (!Pending().empty()) {
        const cErrorRecord& newest = Pending().back();
        if (newest.source == m_current.source && newest.channel == m_current.channel &&
            newest.channelValid == m_current.channelValid && newest.code == m_current.code &&
            newest.message == m_current.message)
            return;
    }
    Push();
}

bool cError::HasErrors() { return !Pending().empty(); }

unsigned cError::Count() { return static_cast<unsigned>(Pending().size()); }

bool cError::Peek()
{
    if (Pending().empty())
        return false;
    TakeOldest(Pending(), m_current, false);
    return true;
}

void cError::Pop() { TakeOldest(Pending(), m_current, true); }

int cError::PeekCode() { return Pending().empty() ? 0 : Pending().back().code; }

const std::string& cError::PeekMessage()
{
    static std::string result;
    // A copy, so the returned reference outlives a Pop; the next call overwrites it.
    result = Pending().empty() ? "No error" : Pending().front().message;
    return result;
}

void cError::ClearAll()
{
    Pending().clear();
    HistoryList().clear();
}

bool cError::HasHistory() { return !HistoryList().empty(); }

bool cError::PeekHistory()
{
    if (HistoryList().empty())
        return false;
    TakeOldest(HistoryList(), m_history, false);
    return true;
}

void cError::PopHistory() { TakeOldest(HistoryList(), m_history, true); }

const std::string& cError::PeekHistoryLine()
{
    static std::string result;
    if (HistoryList().empty()) {
        result.clear();
        return result;
    }
    const std::string& message = HistoryList().front().message;
    result = message.substr(0, message.find_first_of("\r\n"));
    return result;
}
