// ./run as a person starts it, in a checkout of its own in a temporary
// folder: the script, the tools it calls and this build in place of the
// release build (already built, so the build step and the package check
// have nothing to do), on a pseudo-terminal of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A checkout of ./run in a temporary folder: run itself, the sandbox tools,
// this build as build/release and setup steps that find everything there.
class cRunCheckout {
public:
    cRunCheckout();
    ~cRunCheckout();
    cRunCheckout(const cRunCheckout&) = delete;
    cRunCheckout& operator=(const cRunCheckout&) = delete;

    bool Ok() const { return !m_top.empty(); }
    const std::string& Top() const { return m_top; }
    std::string Board() const { return m_top + "/.sandbox"; }

    // Processes that still work in the checkout: their working directory or
    // an argument lies in it.
    std::vector<pid_t> Leftovers() const;

private:
    // The test's own processes, each by its id, should a run not have ended.
    void EndLeftovers() const;

    std::string m_top;
};

// ./run on a pseudo-terminal of its own, as a person starts it: the
// terminal's session leader, Ctrl-C a byte typed, a hang-up the closing of
// the terminal.
class cRunTerminal {
public:
    cRunTerminal(const cRunCheckout& checkout, int tcpPort);
    ~cRunTerminal();
    cRunTerminal(const cRunTerminal&) = delete;
    cRunTerminal& operator=(const cRunTerminal&) = delete;

    bool Started() const { return m_pid > 0 && m_master >= 0; }
    pid_t Pid() const { return m_pid; }

    // Everything the terminal has shown so far.
    const std::string& Shown();
    bool WaitShown(const std::string& text, std::chrono::milliseconds deadline);
    bool Type(const std::string& keys);
    void HangUp();

    bool Ended();
    int ExitCode() const { return m_exitCode; }

private:
    pid_t m_pid = -1;
    int m_master = -1;
    bool m_exited = false;
    int m_exitCode = -1;
    std::string m_shown;
};
