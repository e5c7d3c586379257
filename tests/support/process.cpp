#include "support/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "support/sandbox.h"
#include "support/wait.h"

extern char** environ;

namespace {

std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

cProcess::cProcess(const sOptions& options)
{
    if (options.argv.empty())
        return;
    // A program that has ended must fail the write, not end the test.
    signal(SIGPIPE, SIG_IGN);
    // Everything the child needs is prepared before it starts.
    std::vector<char*> argv = Pointers(options.argv);
    std::vector<char*> envp = Pointers(options.env);
    char** env = options.env.empty() ? environ : envp.data();

    int inputPipe[2] = {-1, -1};
    int input = -1;
    if (options.input == eInput::Pipe) {
        if (pipe2(inputPipe, O_CLOEXEC) != 0)
            return;
    } else {
        const char* path = options.input == eInput::File ? options.inputFile.c_str() : "/dev/null";
        input = open(path, O_RDONLY | O_CLOEXEC);
        if (input < 0)
            return;
    }
    int output = -1;
    if (!options.outputFile.empty()) {
        output = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (output < 0) {
            for (int fd : {inputPipe[0], inputPipe[1], input})
                if (fd >= 0)
                    close(fd);
            return;
        }
    }

    // posix_spawn shares the parent's memory until the exec, where a fork
    // would copy the page tables of a sanitized test process: that copy
    // cost more than most tests.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, options.input == eInput::Pipe ? inputPipe[0] : input, STDIN_FILENO);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    }
    if (!options.cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), env) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    if (inputPipe[0] >= 0)
        close(inputPipe[0]);
    if (input >= 0)
        close(input);
    if (output >= 0)
        close(output);
    if (pid < 0) {
        if (inputPipe[1] >= 0)
            close(inputPipe[1]);
        return;
    }
    m_pid = pid;
    m_input = inputPipe[1];
}

cProcess::~cProcess()
{
    Kill();
    CloseInput();
}

bool cProcess::Write(const std::string& bytes)
{
    if (m_input < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(m_input, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void cProcess::CloseInput()
{
    if (m_input >= 0) {
        close(m_input);
        m_input = -1;
    }
}

void cProcess::Reap(int status)
{
    m_exited = true;
    if (WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_termSignal = WTERMSIG(status);
}

bool cProcess::HasExited()
{
    if (m_pid <= 0 || m_exited)
        return m_exited;
    int status = 0;
    pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid)
        Reap(status);
    return m_exited;
}

bool cProcess::WaitExit(std::chrono::milliseconds deadline)
{
    if (m_pid <= 0)
        return false;
    return WaitUntil([this] { return HasExited(); }, deadline);
}

bool cProcess::Signal(int signalNumber)
{
    if (m_pid <= 0 || HasExited())
        return false;
    return kill(m_pid, signalNumber) == 0;
}

void cProcess::Kill()
{
    if (m_pid <= 0 || HasExited())
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    Reap(status);
}

sFinishedRun RunToEnd(cProcess::sOptions options, const std::string& outputFile,
                      std::chrono::milliseconds deadline)
{
    options.input = cProcess::eInput::Null;
    options.outputFile = outputFile;
    sFinishedRun run;
    {
        cProcess program(options);
        if (program.Started() && program.WaitExit(deadline))
            run.exitCode = program.ExitCode();
    }
    run.output = cSandbox::ReadFile(outputFile);
    return run;
}
