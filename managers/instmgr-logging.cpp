// The data-logging commands: start and stop the data log and the
// remote-traffic log (through the logging screen's commands), their state,
// and the data-log interval. Start and stop always answer ok; a start that
// cannot open its file pushes an error record instead.
#include "command/command.h"
#include "managers/instmgr.h"
#include "screens/app/app-logging.h"
#include "utility/medium-errors.h"
#include "utility/poweron.h"
#include "utility/usb-logfile.h"

// What tells the two logs apart.
struct sLogControl {
    // LogWriteFailed compares this address with the log that reports a failure, so each row must
    // point at the very object that does the writing.
    USBLogFile* log;
    // Sent as the message index with both the start and the stop command.
    int selector;  // the logging screen's index of the log
    const char* fileName;
    // When set, StartLog must get an ok for the format before it tries the file, so a refused
    // format leaves the file unopened.
    bool csvFirst;  // the CSV form is chosen before the file is opened
    const char* noStick;
    const char* cannotOpen;
    const char* stopped;  // what a failed write says
};

namespace {

// The limit itself is allowed: 10000 is accepted and 10001 is refused, from a command as well as
// from storage.
constexpr uint32_t kMaxLogInterval = 10000;
constexpr int kDisplayCodeLogging = 24;

const sLogControl kDataLog = {&gGraphLogFile,
                              cAppLogging::kDataLog,
                              "ZENTAR_DATA_LOG.csv",
                              true,
                              "NO USB DETECTED: UNABLE TO LOG DATA",
                              "CANNOT OPEN FILE: UNABLE TO LOG DATA",
                              kDataLogStopped};
const sLogControl kRemoteLog = {&gRemoteLogFile,
                                cAppLogging::kRemoteLog,
                                "ZENTAR_REMOTE_LOG.txt",
                                false,
                                "NO USB DETECTED: UNABLE TO REMOTE LOG",
                                "CANNOT OPEN FILE: UNABLE TO LOG REMOTE",
                                kRemoteLogStopped};

// The manager that the logs tell of a failed write.
cInstMgr* g_logWatcher = nullptr;

} // namespace

const cResponse* cInstMgr::StartDataLog(cMessage& message) { return StartLog(message, kDataLog); }

const cResponse* cInstMgr::StopDataLog(cMessage& message) { return StopLog(message, kDataLog); }

const cResponse* cInstMgr::StartRemoteLog(cMessage& message) { return StartLog(message, kRemoteLog); }

const cResponse* cInstMgr::StopRemoteLog(cMessage& message) { return StopLog(message, kRemoteLog); }

const cResponse* cInstMgr::IsDataLogOpen(cMessage&) { return LogState(gGraphLogFile); }

const cResponse* cInstMgr::IsRemoteLogOpen(cMessage&) { return LogState(gRemoteLogFile); }

// One manager watches at a time: a later call with true replaces the earlier watcher, and a call
// with false from any manager ends the watch. The callback finds its manager through g_logWatcher,
// so the pointer is set before the callback is registered.
void cInstMgr::WatchLogWrites(bool on)
{
    g_logWatcher = on ? this : nullptr;
    USBLogFile::SetWriteFailed(on ? &cInstMgr::LogWriteFailed : nullptr);
}

// Pushes the error record and raises m_logStopped; the display is left alone until ShowStoppedLogs
// runs.
void cInstMgr::LogWriteFailed(USBLogFile& log, int error)
{
    if (!g_logWatcher)
        return;
    // Two logs are told apart by address, and whatever is not the data log is reported as the
    // remote log.
    const sLogControl& control = &log == kDataLog.log ? kDataLog : kRemoteLog;
    cError& record = g_logWatcher->m_error;
    record.SetMessage(MediumFailureText(control.stopped, kMediumStick, error));
    record.SetType(0);
    record.SetCode(ERR_FAILED_COMMAND);
    record.Push();
    g_logWatcher->m_logStopped = true;
}

void cInstMgr::ShowStoppedLogs()
{
    if (!m_logStopped)
        return;
    // Cleared before the command runs, so a write failure during it raises the flag again for the
    // next call. Several failures before one call lead to a single display command.
    m_logStopped = false;
    cMessage message;
    message.SetIndex(kDisplayCodeLogging);
    Execute(CMD_DCODE, message);
}

// Fills the shared m_response, so StartLog and StopLog, which use this as their test, lose
// whatever reply stood there before.
const cResponse* cInstMgr::LogState(const USBLogFile& log)
{
    m_response.SetText(log.IsOpen());
    m_response.SetOk(true);
    m_response.SetDCode(0);
    return &m_response;
}

const cResponse* cInstMgr::StartLog(const cMessage& message, const sLogControl& control)
{
    m_message = message;
    const char* failure = nullptr;
    // A log that is already open is left running and is not opened a second time.
    if (LogState(*control.log)->GetFieldBool(0)) {
        m_response = RESPONSE_OK;
    } else if (!m_usbMounted) {
        failure = control.noStick;
    } else {
        if (control.csvFirst) {
            m_message.SetParam("CSV");
            m_response = *Execute(CMD_APP_LOGGING_SET_GRAPH_FORMAT, m_message);
        }
        // Without the CSV step m_response still holds LogState's answer, so csvFirst is tested
        // first and that answer is not taken for a format result.
        if (!control.csvFirst || m_response.IsOk()) {
            m_message.SetIndex(control.selector);
            m_message.SetParam(control.fileName);
            m_response = *Execute(CMD_APP_LOGGING_ALPHA_EX, m_message);
        }
        // Covers both a refused format and a file that did not open; either way the same text is
        // reported.
        if (!m_response.IsOk())
            failure = control.cannotOpen;
    }
    if (failure) {
        m_error.SetMessage(failure);
        m_error.SetType(m_message.GetSource());
        m_error.SetCode(ERR_FAILED_COMMAND);
        m_error.Push();
    }
    // Overrides the result and display code left by the screen's command; a failure reaches the
    // user through the error record alone.
    m_response.SetOk(true);
    m_response.SetDCode(0);
    return &m_response;
}

const cResponse* cInstMgr::StopLog(const cMessage& message, const sLogControl& control)
{
    m_message = message;
    if (LogState(*control.log)->GetFieldBool(0)) {
        m_message.SetIndex(control.selector);
        m_response = *Execute(CMD_APP_LOGGING_INPUT_FILE, m_message);
    } else {
        m_response = RESPONSE_OK;
    }
    m_response.SetOk(true);
    m_response.SetDCode(0);
    return &m_response;
}

// Gives two results: the return value tells whether the number was accepted, and stored whether it
// was also written. An accepted interval is in force even when the write fails; a refused one
// changes nothing.
bool cInstMgr::TakeLogInterval(const cMessage& message, bool& stored)
{
    stored = false;
    if (!message.IsNumber())
        return false;
    // Checked at full width before the casts, so a huge number cannot wrap into the allowed range.
    const unsigned long interval = message.GetFieldULong(0);
    if (interval > kMaxLogInterval)
        return false;
    m_logInterval = static_cast<uint32_t>(interval);
    stored = m_powerOn->SetInt(SETTING_LOG_INTERVAL, static_cast<int32_t>(interval));
    return true;
}

void cInstMgr::LoadLogInterval()
{
    // Read as unsigned: a negative value counts as above the limit.
    uint32_t interval = kDefaultLogInterval;
    // A stored -1 reads as 4294967295, which is above 10000, so the default is used. The default
    // is assigned again because the variable may by then hold the refused value.
    if (!m_powerOn->GetUInt(SETTING_LOG_INTERVAL, interval) || interval > kMaxLogInterval)
        interval = kDefaultLogInterval;
    m_logInterval = interval;
}

const cResponse* cInstMgr::SetLogInterval(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    bool stored = false;
    // A refused interval returns the reply as Clear left it, without the display code.
    if (TakeLogInterval(m_message, stored)) {
        m_response.SetDCode(kDisplayCodeLogging);
        m_response.SetOk(true);
    }
    return &m_response;
}

const cResponse* cInstMgr::GetLogInterval(cMessage&)
{
    m_response.Clear();
    m_response.SetText(static_cast<unsigned long>(m_logInterval));
    m_response.SetOk(true);
    return &m_response;
}
