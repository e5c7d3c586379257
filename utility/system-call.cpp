/*
 * Runs shell commands in a forked helper process and drives the debug console and the beeper. The
 * first cSystemCall constructed forks the helper; Run() then writes one line to a socket stream
 * and blocks until one line with the status comes back, which keeps requests and replies in step.
 * The stream is shared by the whole program, so destroying a cSystemCall closes it for every
 * caller. The console's settings are saved before raw mode and put back at exit.
 */
#include "utility/system-call.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosted-board/beeper-pin.h"
#include "hosted-board/idle-wait.h"
#include "hosted-board/pass-record.h"
#include "utility/log.h"

namespace {

// Cleared before the fork is tried, so later objects do not repeat a failed attempt; only
// ResetForTests sets it again.
bool g_firstConstruction = true;
FILE* g_shellStream = nullptr;
char g_replyBuffer[1024];

void SetCloseOnExec(int fd)
{
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0)
        fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// The shell process: one line in, one status out, until end of input.
[[noreturn]] void ServeRequests(int fd)
{
    FILE* stream = fdopen(fd, "r+");
    if (!stream)
        _exit(0);
    char command[1024];
    while (fgets(command, sizeof command, stream)) {
        int status = system(command);
        fprintf(stream, "%d\n", status);
        // The parent is blocked in Run() for this line; left in the buffer, it would never reach
        // it.
        fflush(stream);
        if (status < 0)
            break;
    }
    fclose(stream);
    // _exit skips the exit handlers inherited from the parent, which belong to the program and not
    // to this process.
    _exit(0);
}

} // namespace

cSystemCall::cSystemCall()
{
    if (!g_firstConstruction)
        return;
    g_firstConstruction = false;

    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        KTR_DIAG(stderr, 2, "cSystemCall: could not create socket pair:%s\n", strerror(errno));
        return;
    }
    // Commands run through system() must not inherit the socket: a background command holding it
    // would keep the parent from seeing end of input once the helper has ended.
    SetCloseOnExec(fds[0]);
    SetCloseOnExec(fds[1]);

    pid_t pid = fork();
    if (pid < 0) {
        KTR_DIAG(stderr, 2, "cSystemCall: could not create system process:%s\n", strerror(errno));
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGHUP);
        // The parent may already be gone; then end at once.
        if (getppid() == 1)
            _exit(0);
        close(fds[0]);
        ServeRequests(fds[1]);
    }

    // A copy of the helper's end left open here would also hide that end of input, and Run() would
    // wait for ever.
    close(fds[1]);
    // A shell process that has ended must never end the program.
    signal(SIGPIPE, SIG_IGN);
    g_shellStream = fdopen(fds[0], "r+");
    if (!g_shellStream) {
        KTR_DIAG(stderr, 2, "cSystemCall: could not open socket to system process:%s\n", strerror(errno));
        close(fds[0]);
    }
}

cSystemCall::~cSystemCall()
{
    if (g_shellStream) {
        fclose(g_shellStream);
        g_shellStream = nullptr;
    }
}

bool cSystemCall::IsRunning() { return g_shellStream != nullptr; }

void cSystemCall::ResetForTests()
{
    // At the end of its input the shell process ends.
    if (g_shellStream) {
        fclose(g_shellStream);
        g_shellStream = nullptr;
    }
    g_firstConstruction = true;
}

int cSystemCall::Run(const char* line)
{
    if (!g_shellStream || !line)
        return -1;
    const size_t length = strlen(line);
    // The helper reads at most 1023 characters at a time, the newline included. A longer line, or
    // one with a newline inside, would run as two commands and send two replies, and the second
    // would pass for the status of the next call.
    if (length > kMaxLine || memchr(line, '\n', length)) {
        KTR_DIAG(stderr, 2, "cSystemCall: refused shell line of %zu bytes\n", length);
        return -1;
    }
    NotePassWork(PASS_SHELL);
    if (fprintf(g_shellStream, "%s\n", line) < 0 || fflush(g_shellStream) != 0) {
        clearerr(g_shellStream);
        return -1;
    }
    if (!fgets(g_replyBuffer, sizeof g_replyBuffer, g_shellStream)) {
        clearerr(g_shellStream);
        return -1;
    }
    long status = strtol(g_replyBuffer, nullptr, 10);
    return static_cast<int>(status);
}

int cSystemCall::Run(const std::string& line)
{
    // c_str() would end the line at a zero byte and run only its first part.
    if (line.find('\0') != std::string::npos)
        return -1;
    return Run(line.c_str());
}

// --- Debug console -------------------------------------------------------

namespace {
termios g_savedConsole;
bool g_consoleSaved = false;
} // namespace

void RestoreConsole()
{
    if (!g_consoleSaved)
        return;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_savedConsole);
    g_consoleSaved = false;
}

void SetConsoleRaw()
{
    if (!isatty(STDIN_FILENO))
        return;
    if (tcgetattr(STDIN_FILENO, &g_savedConsole) != 0)
        return;
    g_consoleSaved = true;
    atexit(RestoreConsole);
    termios raw = g_savedConsole;
    // Keys arrive without waiting for Enter and are not echoed; ISIG stays as it was, so Ctrl-C
    // keeps its effect.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

bool ConsoleKeyReady()
{
    if (!MayHaveInput(STDIN_FILENO))
        return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    timeval timeout{0, 0};
    if (select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &timeout) < 0)
        return false;
    return FD_ISSET(STDIN_FILENO, &readable);
}

// --- Beeper -------------------------------------------------------------

namespace {
bool g_beepEnabled = false;
} // namespace

void SetBeepEnabled(bool enabled) { g_beepEnabled = enabled; }

bool IsBeepEnabled() { return g_beepEnabled; }

void Beep(int kind)
{
    if (!g_beepEnabled)
        return;
    usleep(1000);
    if (kind == 1)
        ToggleBeeperPin(kClickHalfPeriod, kClickCycles);
    else
        ToggleBeeperPin(kAlarmHalfPeriod, kAlarmCycles);
}

void ToggleBeeperPin(unsigned halfPeriodMicroseconds, unsigned cycles)
{
    cBeeperPin& pin = cBeeperPin::Instance();
    if (!pin.Prepare())
        return;
    pin.Toggle(halfPeriodMicroseconds, cycles);
}
