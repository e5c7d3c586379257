/*
 * Sends owners' messages to a file, standard error or a shared queue, and holds the print routine
 * behind the diagnostics. Printf formats its text and hands it to Write, which picks the output by
 * mode. All log objects share one queue, read from the front by QueueFrontSource and then
 * QueuePopLine, as the pop removes the source too. Text for standard error through LogPrintf
 * reaches only the recorder, if one is set.
 */
#include "utility/log.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <deque>
#include <utility>
#include <vector>

namespace {

struct sQueueEntry {
    std::string source;
    std::string message;
};

std::deque<sQueueEntry>& Queue()
{
    static std::deque<sQueueEntry> queue;
    return queue;
}

std::function<void(const std::string&)>& DroppedRecorder()
{
    static std::function<void(const std::string&)> recorder;
    return recorder;
}

// The text of a format and its arguments.
std::string Format(const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up an argument list, so the first pass runs on a copy and the second on the
    // original.
    va_copy(copy, args);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    // One byte more than the length, for the terminator vsnprintf writes; the returned string
    // leaves it out.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string AscTimeNow()
{
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char buffer[80] = {};
    asctime_r(&local, buffer);
    buffer[sizeof buffer - 1] = '\0';
    // asctime_r ends its text with a newline, which would split the log line.
    buffer[strcspn(buffer, "\r\n")] = '\0';
    return buffer;
}

} // namespace

void cLog::Write(const std::string& message, int /*level*/) const
{
    switch (m_mode) {
    case LOG_FILE: {
        FILE* file = fopen(m_fileName.c_str(), "a+e");
        if (!file)
            return;
        LogPrintf(file, 0, __FILE__, __LINE__, "Time:%s source:%s message:%s\r\n", AscTimeNow().c_str(),
                  m_source.c_str(), message.c_str());
        fclose(file);
        break;
    }
    case LOG_STDERR:
        fprintf(stderr, "from:%s message:%s", m_source.c_str(), message.c_str());
        break;
    case LOG_QUEUE:
        // At 256 entries the oldest goes before the new one is added, so the size never passes the
        // limit.
        if (Queue().size() > kQueueLimit - 1)
            Queue().pop_front();
        Queue().push_back({m_source, message});
        break;
    default:
        break;
    }
}

void cLog::Printf(const char* format, ...) const
{
    if (!Writes())
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    Write(text);
}

bool cLog::QueueHasEntries() { return !Queue().empty(); }

size_t cLog::QueueSize() { return Queue().size(); }

void cLog::QueueClear() { Queue().clear(); }

const std::string& cLog::QueueFrontSource()
{
    static std::string result;
    result = Queue().empty() ? "log" : Queue().front().source;
    return result;
}

const std::string& cLog::QueuePopLine()
{
    static std::string result;
    if (Queue().empty()) {
        result.clear();
        return result;
    }
    // This refers into the front entry, so the line must be copied out before pop_front. Only the
    // first line survives: "abc\r\ndef" gives "abc", and the rest goes with the entry.
    const std::string& message = Queue().front().message;
    result = message.substr(0, message.find_first_of("\r\n"));
    Queue().pop_front();
    return result;
}

int LogPrintf(FILE* stream, int /*level*/, const char* /*file*/, int /*line*/, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (stream == stderr) {
        if (DroppedRecorder())
            DroppedRecorder()(Format(format, args));
        va_end(args);
        return -1;
    }
    int written = vfprintf(stream, format, args);
    va_end(args);
    return written;
}

bool DiagnosticShown(FILE* stream) { return stream != stderr || DroppedRecorder(); }

void SetDroppedDiagnosticRecorder(std::function<void(const std::string&)> recorder)
{
    DroppedRecorder() = std::move(recorder);
}
