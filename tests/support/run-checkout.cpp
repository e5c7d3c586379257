/*
 * Builds a throwaway checkout around a copy of the run script and drives that script on a
 * pseudo-terminal. The setup steps are stubs that succeed at once, while the sandbox tools and the
 * build are links to the real ones. cRunTerminal starts the script and collects its output
 * whenever Shown is called; Ended reaps it and records how it ended. The checkout's destructor
 * kills remaining processes, removes a leftover board and then deletes the folder, so it must
 * outlive the terminals using it.
 */
#include "support/run-checkout.h"

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/process.h"
#include "support/sandbox.h"
#include "support/wait.h"

namespace fs = std::filesystem;

cRunCheckout::cRunCheckout()
{
    std::string folder = (fs::temp_directory_path() / "ktr-run.XXXXXX").string();
    // mkdtemp replaces the X characters in place. On failure m_top stays empty, which the
    // destructor takes as nothing to remove.
    if (!mkdtemp(folder.data()))
        return;
    m_top = folder;
    const std::string source = KTR_SOURCE_DIR;
    fs::copy_file(source + "/run", m_top + "/run");
    fs::create_directories(m_top + "/tools/setup");
    fs::create_directories(m_top + "/build");
    fs::create_directory_symlink(source + "/tools/sandbox", m_top + "/tools/sandbox");
    fs::create_directory_symlink(KTR_BINARY_DIR, m_top + "/build/release");
    for (const char* step : {"install-needs", "build-release"}) {
        const std::string path = m_top + "/tools/setup/" + step;
        cSandbox::WriteFile(path, "#!/bin/sh\nexit 0\n");
        fs::permissions(path, fs::perms::owner_all);
    }
}

cRunCheckout::~cRunCheckout()
{
    if (m_top.empty())
        return;
    // Processes go first, so none is still using the board or writing into the folder during
    // removal; the board goes before the folder, because its removal tool is reached through it.
    EndLeftovers();
    // A board whose run did not end has its stick folder still.
    if (fs::exists(Board() + "/.ktr-sandbox")) {
        cProcess::sOptions remove;
        remove.argv = {m_top + "/tools/sandbox/make-sandbox", "--remove", Board()};
        RunToEnd(remove, m_top + "/remove.out");
    }
    std::error_code ignored;
    // remove_all deletes symbolic links without following them, so the real tools and build stay.
    // The error code keeps a failure from throwing out of the destructor.
    fs::remove_all(m_top, ignored);
}

std::vector<pid_t> cRunCheckout::Leftovers() const
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = readdir(proc)) {
        // Entries that are not process ids, such as "self", convert to 0 and are skipped.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0 || pid == getpid())
            continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        std::error_code error;
        // A process may end during the scan or deny access to its link; with the error code that
        // gives an empty path instead of an exception.
        const std::string cwd = fs::read_symlink(base + "/cwd", error).string();
        const std::string arguments = cSandbox::ReadFile(base + "/cmdline");
        // A process belongs to this checkout if its working directory starts with the folder's
        // path or its command line mentions it, which also finds processes that are no longer
        // children of the script.
        if (cwd.rfind(m_top, 0) == 0 || arguments.find(m_top) != std::string::npos)
            found.push_back(pid);
    }
    closedir(proc);
    return found;
}

void cRunCheckout::EndLeftovers() const
{
    for (pid_t pid : Leftovers())
        kill(pid, SIGKILL);
}

cRunTerminal::cRunTerminal(const cRunCheckout& checkout, int tcpPort)
{
    const std::string run = checkout.Top() + "/run";
    const std::string port = std::to_string(tcpPort);
    m_pid = forkpty(&m_master, nullptr, nullptr, nullptr);
    if (m_pid == 0) {
        // Nothing of the test's, such as another run's terminal, which
        // would then not hang up when the test closes it.
        for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd)
            close(fd);
        // No desktop: no viewer window.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("KTR_ROOT");
        // Every signal at its default, as a terminal starts its programs: a
        // test started from a background job, whose shell ignores SIGINT,
        // would hand ./run an ignored SIGINT that its Ctrl-C trap cannot
        // take (a shell keeps what it was started ignoring).
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &byDefault, nullptr);
        // A blocked-signal mask survives exec just as ignored signals do, so it is emptied too.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execl(run.c_str(), run.c_str(), "--port", port.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied
        // from the test process; 127 is the shell's status for a command not found.
        _exit(127);
    }
    // Without this, Shown would block once the waiting output was drained.
    if (m_master >= 0)
        fcntl(m_master, F_SETFL, O_NONBLOCK);
}

cRunTerminal::~cRunTerminal()
{
    // After Ended has reaped the child, its pid may belong to another process, so it must not be
    // signalled.
    if (m_pid > 0 && !m_exited) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    HangUp();
}

const std::string& cRunTerminal::Shown()
{
    char buffer[4096];
    ssize_t got = 0;
    // Reading stops when nothing is waiting, and also on the error Linux gives once the slave side
    // is closed.
    while (m_master >= 0 && (got = read(m_master, buffer, sizeof buffer)) > 0)
        m_shown.append(buffer, static_cast<size_t>(got));
    return m_shown;
}

bool cRunTerminal::WaitShown(const std::string& text, std::chrono::milliseconds deadline)
{
    // The wait also ends when the script does, so the text is looked for once more: this catches
    // output printed just before the exit and tells success from a mere end.
    return WaitUntil([&] { return Shown().find(text) != std::string::npos || Ended(); }, deadline) &&
           Shown().find(text) != std::string::npos;
}

bool cRunTerminal::Type(const std::string& keys)
{
    return write(m_master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

void cRunTerminal::HangUp()
{
    if (m_master >= 0)
        close(m_master);
    // Marks the terminal closed, so a second call does not close a reused descriptor and Shown
    // stops reading.
    m_master = -1;
}

bool cRunTerminal::Ended()
{
    int status = 0;
    if (!m_exited && waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_exited = true;
        // A normal exit gives its status, such as 3; death by a signal gives the negated number,
        // such as -9 for SIGKILL.
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    return m_exited;
}
