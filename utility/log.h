// Log objects and the one formatted-print routine.
//
// cLog writes its owner's messages by output mode: 0 off, 1 a line appended
// to the log file in the working directory, 2 standard error, 3 the
// program-wide in-memory queue (the newest 256 entries).
//
// LogPrintf is the formatted writer for files and the shell protocol, not a
// logger: no prefix, no newline added; output addressed to stderr is dropped.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

enum eLogMode { LOG_OFF = 0, LOG_FILE = 1, LOG_STDERR = 2, LOG_QUEUE = 3 };

// The diagnostic log file every owner names.
constexpr const char* kDiagnosticLogFile = "hvb6113.log";

class cLog {
public:
    static constexpr size_t kQueueLimit = 256;

    cLog() = default;

    void SetSource(const std::string& source) { m_source = source; }
    void SetOutput(int mode, const std::string& fileName)
    {
        m_mode = mode;
        m_fileName = fileName;
    }
    const std::string& GetSource() const { return m_source; }
    int GetMode() const { return m_mode; }
    // Whether Write shows anything: a caller builds a costly text only then.
    bool Writes() const { return m_mode == LOG_FILE || m_mode == LOG_STDERR || m_mode == LOG_QUEUE; }
    const std::string& GetFileName() const { return m_fileName; }

    // The level is accepted for the callers' sake and not used.
    void Write(const std::string& message, int level = 0) const;
    // printf-style convenience over Write.
    void Printf(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // The program-wide log queue.
    static bool QueueHasEntries();
    static const std::string& QueueFrontSource();
    static const std::string& QueuePopLine();
    static size_t QueueSize();
    static void QueueClear();

private:
    std::string m_source = "unknown";
    int m_mode = LOG_OFF;
    std::string m_fileName = "default.log";
};

int LogPrintf(FILE* stream, int level, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Whether LogPrintf shows a text printed to the stream anywhere (to standard
// error only for a test's recorder, below): a costly argument is built only
// then.
bool DiagnosticShown(FILE* stream);

// Tests: receives every text that LogPrintf drops (those addressed to
// standard error), formatted; an empty function removes it. The program
// never sets one, so its output is unchanged.
void SetDroppedDiagnosticRecorder(std::function<void(const std::string&)> recorder);

// Diagnostic print of the calling source file and line. Its arguments are
// evaluated only when the text is shown: a diagnostic that is off costs
// nothing, however costly the text it would print.
#define KTR_DIAG(stream, level, ...)                                                \
    do {                                                                           \
        FILE* const ktrDiagStream = (stream);                                      \
        if (DiagnosticShown(ktrDiagStream))                                        \
            LogPrintf(ktrDiagStream, (level), __FILE__, __LINE__, __VA_ARGS__);    \
    } while (false)
