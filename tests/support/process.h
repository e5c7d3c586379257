// A program started by a test: ktr4700ii or a simulator.
//
// The test keeps the standard-input pipe open for as long as it likes (a
// program reading end of file behaves differently), waits for the exit with
// a deadline, and the destructor always kills the process by its pid.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class cProcess {
public:
    enum class eInput { Pipe, Null, File };

    struct sOptions {
        std::vector<std::string> argv;      // argv[0] is the program path
        std::vector<std::string> env;       // "NAME=value"; empty: the test's own
        std::string cwd;                    // empty: the test's own
        eInput input = eInput::Pipe;
        std::string inputFile;              // for eInput::File
        std::string outputFile;             // stdout and stderr; empty: the test's own
    };

    explicit cProcess(const sOptions& options);
    ~cProcess();
    cProcess(const cProcess&) = delete;
    cProcess& operator=(const cProcess&) = delete;

    // False when the program could not be started.
    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Writes to the standard-input pipe; false when it fails.
    bool Write(const std::string& bytes);
    void CloseInput();

    // True once the process has ended (reaped); then the status is known.
    bool HasExited();
    bool WaitExit(std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // Exit code 0..255 after a normal exit, -1 otherwise (killed or running).
    int ExitCode() const { return m_exitCode; }
    // Signal that ended the process, 0 when none.
    int TermSignal() const { return m_termSignal; }

    bool Signal(int signalNumber);
    // SIGKILL and reap (what the destructor does).
    void Kill();

private:
    void Reap(int status);
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_exited = false;
    int m_exitCode = -1;
    int m_termSignal = 0;
};

// A program run to its end with standard input at /dev/null and its output
// (standard output and error) in a file. The deadline only bounds a program
// that hangs: a run that starts the instrument (its module waits included)
// can take many times its usual few seconds on a loaded machine.
struct sFinishedRun {
    int exitCode = -1;   // -1 when it could not start or did not end in time
    std::string output;
};
sFinishedRun RunToEnd(cProcess::sOptions options, const std::string& outputFile,
                      std::chrono::milliseconds deadline = std::chrono::seconds(90));
