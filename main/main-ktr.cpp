// Program entry of the KTR4700 application: builds the objects that live
// for the whole run in their fixed order, runs the main loop and tears
// everything down in reverse order.
#include <signal.h>
#include <unistd.h>

#include <new>

#include "main/program.h"
#include "utility/log.h"
#include "utility/system-call.h"

namespace {

// Freed by the new-handler when memory runs out, so that the failed
// allocation can be retried once.
char* g_reserve = new char[256];

void OnNewFailure()
{
    delete[] g_reserve;
    g_reserve = nullptr;
    KTR_DIAG(stderr, 0, "Allocation failed, ");
    // The next failure throws and reaches main's catch-all.
    std::set_new_handler(nullptr);
}

// Fatal signals: only async-signal-safe calls, the fixed text with the
// signal number, then the process ends at once with -1.
void WriteSignalLine(const char* text, size_t length, int signalNumber)
{
    char line[64];
    size_t n = 0;
    for (size_t i = 0; i < length && n < sizeof line - 8; ++i)
        line[n++] = text[i];
    char digits[8];
    size_t count = 0;
    unsigned value = static_cast<unsigned>(signalNumber);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < sizeof digits);
    while (count > 0)
        line[n++] = digits[--count];
    line[n++] = '\n';
    ssize_t ignored = write(STDERR_FILENO, line, n);
    (void)ignored;
}

#define KTR_SIGNAL_HANDLER(name, text)                                                                                 \
    void name(int signalNumber)                                                                                        \
    {                                                                                                                  \
        WriteSignalLine(text, sizeof(text) - 1, signalNumber);                                                         \
        _exit(255);                                                                                                    \
    }

KTR_SIGNAL_HANDLER(OnSignalAbort, "abort error! ")
KTR_SIGNAL_HANDLER(OnSignalFpe, "floating point error! ")
KTR_SIGNAL_HANDLER(OnSignalIll, "illegal opcode error! ")
KTR_SIGNAL_HANDLER(OnSignalInt, "internal error! ")
KTR_SIGNAL_HANDLER(OnSignalSegv, "segment violation error! ")
KTR_SIGNAL_HANDLER(OnSignalTerm, "term error! ")

#undef KTR_SIGNAL_HANDLER

struct sSignalHandler {
    int signalNumber;
    void (*handler)(int);
};

// Installed in this order.
constexpr sSignalHandler kSignalHandlers[] = {
    {SIGABRT, OnSignalAbort}, {SIGFPE, OnSignalFpe},   {SIGILL, OnSignalIll},
    {SIGINT, OnSignalInt},    {SIGSEGV, OnSignalSegv}, {SIGTERM, OnSignalTerm},
};

void InstallSignalHandlers()
{
    for (const sSignalHandler& entry : kSignalHandlers) {
        struct sigaction action {};
        action.sa_handler = entry.handler;
        sigemptyset(&action.sa_mask);
        sigaction(entry.signalNumber, &action, nullptr);
    }
}

} // namespace

int main(int, char**)
{
    try {
        cSystemCall systemCall;

        cLog log;
        log.SetSource("main-ktr");
        log.SetOutput(LOG_OFF, kDiagnosticLogFile);
        log.Write("KTR4700 application starting");
        log.Write("Entering main...");

        SetConsoleRaw();
        std::set_new_handler(OnNewFailure);
        InstallSignalHandlers();

        cProgram program;
        while (program.Run()) {
        }

        log.Write("exit to os...");
        return 0;
    } catch (...) {
        KTR_DIAG(stderr, 0, "exception...");
        return -1;
    }
}
