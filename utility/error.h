// Error records and the two program-wide error lists (pending and history),
// each holding the newest 200 records.
#pragma once

#include <string>

// Shared error codes of every reporter and reader.
enum eErrorCode {
    ERR_NONE = 0,
    ERR_DEVICE_OPEN = 1,
    ERR_NOT_CONNECTED = 2,
    ERR_TIMEOUT = 3,
    ERR_COMMUNICATION = 4,
    ERR_OVERFLOW = 5,
    ERR_UNASSIGNED = 6,
    ERR_SYNTAX = 7,
    ERR_PARAMETER = 8,
    ERR_UPPER_LIMIT = 9,
    ERR_LOWER_LIMIT = 10,
    ERR_OVERRANGE = 11,
    ERR_UNDERRANGE = 12,
    ERR_PNEUMATIC = 13,
    ERR_NUMBER_FORMAT = 14,
    ERR_FAILED_COMMAND = 15,
    ERR_STATUS_1 = 16,
    ERR_STATUS_2 = 17,
    ERR_COMMAND_SET_FIRST = 18,
};

// What a write into a sensor module that did not succeed left there: the
// sensor's record says it, and a failed command tells a screen by its
// response's number.
enum eModuleWriteOutcome {
    MODULE_WRITE_FAILED = 0,          // the module kept what it held
    MODULE_WRITE_UNACKNOWLEDGED = 1,  // taken without its acknowledgement (read back)
    MODULE_WRITE_NOT_SAVED = 2,       // taken, and not saved in the module
    MODULE_WRITE_UNKNOWN = 3,         // the module stopped answering
};

// The module uses what was written, though the write did not succeed.
inline bool IsModuleWriteInEffect(int outcome)
{
    return outcome == MODULE_WRITE_UNACKNOWLEDGED || outcome == MODULE_WRITE_NOT_SAVED;
}

struct cErrorRecord {
    std::string source = "unknown";
    int channel = 0;
    bool channelValid = false;
    int type = 9;
    int code = 0;
    std::string message;
    // The calibration lock refused the request: told where it was refused,
    // never read back from the lock later.
    bool calibrationLocked = false;
};

class cError {
public:
    static constexpr size_t kListLimit = 200;
    static constexpr size_t kMessageLimit = 70;

    cError() = default;

    void SetSource(const std::string& source);
    void SetType(int type);
    void SetChannel(int channel);
    void SetCode(int code);
    void SetMessage(const std::string& text);
    void Push();
    // Push a refusal of the calibration lock; the record says so.
    void PushCalibrationLocked();
    // Push, unless the newest pending record is the same (source, channel,
    // code and message): a failure that repeats before anyone took it is
    // told once.
    void PushUnlessPending();

    // Pending list.
    static bool HasErrors();
    static unsigned Count();
    bool Peek();
    void Pop();
    static int PeekCode();
    static const std::string& PeekMessage();
    int GetCode() const { return m_current.code; }
    static void ClearAll();

    // History.
    static bool HasHistory();
    bool PeekHistory();
    void PopHistory();
    static const std::string& PeekHistoryLine();
    int GetHistoryCode() const { return m_history.code; }
    int GetHistoryChannel() const { return m_history.channel; }
    bool HasHistoryChannel() const { return m_history.channelValid; }

    const cErrorRecord& Current() const { return m_current; }
    const cErrorRecord& History() const { return m_history; }

private:
    void PushRecord(bool calibrationLocked);

    cErrorRecord m_current;
    cErrorRecord m_history;
};
