/*
 * Makes a board tree in a temporary folder by running an external script, gives out the
 * environment and launch options that point a program at it, and deletes it again. An empty m_root
 * marks a sandbox that could not be made, so a test asks Ok() before it uses any path. KTR_ROOT
 * ties the parts together: child processes get it through Environment and Launch, the test's own
 * process through cInSandbox.
 */
#include "support/sandbox.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "hosted-board/board-path.h"
#include "support/process.h"

extern char** environ;

namespace {

const char* const kMakeSandbox = KTR_SOURCE_DIR "/tools/sandbox/make-sandbox";

std::string TempBase()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

} // namespace

cSandbox::cSandbox(const std::vector<std::string>& flags)
{
    std::string pattern = TempBase() + "/ktr-sandbox.XXXXXX";
    // mkdtemp puts the real name in place of the X's in pattern itself and creates the folder.
    // When it fails, m_root stays empty and the destructor has nothing to remove.
    if (!mkdtemp(pattern.data()))
        return;
    std::vector<std::string> argv = {kMakeSandbox, pattern, "--png-tool", ToolPath("fb-png"), "--fonts",
                                     KTR_BINARY_DIR "/fonts"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    cProcess::sOptions options;
    options.argv = argv;
    options.input = cProcess::eInput::Null;
    // The log lies beside the folder, not in it, so removing the sandbox would not take it along;
    // it is deleted on its own below.
    options.outputFile = pattern + ".make.log";
    cProcess make(options);
    bool made = make.WaitExit(std::chrono::seconds(30)) && make.ExitCode() == 0;
    std::filesystem::remove(pattern + ".make.log");
    // Set even when the script failed, so that Remove() below can delete what it left behind;
    // Remove() then clears it and Ok() turns false.
    m_root = pattern;
    m_stickDir = ReadFile(m_root + "/.stick-dir");
    while (!m_stickDir.empty() && m_stickDir.back() == '\n')
        m_stickDir.pop_back();
    if (!made)
        Remove();
}

cSandbox::~cSandbox() { Remove(); }

void cSandbox::Remove()
{
    std::error_code ignored;
    // The folder's name was read from a file, so it is deleted only under this prefix; other
    // content must not send remove_all elsewhere. The error_code overloads keep the destructor
    // from throwing.
    if (m_stickDir.rfind("/dev/shm/ktr-stick.", 0) == 0)
        std::filesystem::remove_all(m_stickDir, ignored);
    if (!m_root.empty())
        std::filesystem::remove_all(m_root, ignored);
    m_root.clear();
    m_stickDir.clear();
}

cProcess::sOptions cSandbox::Launch(const std::vector<std::string>& argv) const
{
    cProcess::sOptions options;
    options.argv = argv;
    options.env = Environment();
    options.cwd = WorkDir();
    return options;
}

std::string cSandbox::Path(const std::string& boardPath) const { return m_root + boardPath; }

std::vector<std::string> cSandbox::Environment() const
{
    std::vector<std::string> env = EnvironmentWithRoot(m_root);
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    const auto old = std::find_if(env.begin(), env.end(),
                                  [](const std::string& entry) { return entry.rfind("PATH=", 0) == 0; });
    if (old != env.end()) {
        path = old->substr(5);
        env.erase(old);
    }
    // The old entry was taken out above, so its value is kept behind the sandbox's tools:
    // PATH=/usr/bin becomes PATH=ROOT/bin:/usr/bin.
    env.push_back("PATH=" + m_root + "/bin:" + path);
    return env;
}

std::vector<std::string> cSandbox::ToolLog() const
{
    return ReadLines(m_root + "/tool.log");
}

bool cSandbox::InsertStick() const { return symlink(m_stickDir.c_str(), Path("/media/sda").c_str()) == 0; }

// Only the link goes; the stick's files stay in m_stickDir for the next insertion.
bool cSandbox::RemoveStick() const { return unlink(Path("/media/sda").c_str()) == 0; }

bool cSandbox::SetMedium(const std::string& medium, const std::string& state) const
{
    return WriteFile(Path("/medium/" + medium), state + "\n");
}

bool cSandbox::WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

std::string cSandbox::ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, which callers cannot tell from an
    // empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> cSandbox::ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool cSandbox::Exists(const std::string& path)
{
    struct stat info {};
    // lstat looks at the link itself, so a dangling link exists here while Mode(), which follows
    // links, gives -1 for it.
    return lstat(path.c_str(), &info) == 0;
}

int cSandbox::Mode(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

std::vector<std::string> EnvironmentWithRoot(const std::string& root)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("KTR_ROOT=", 0) != 0)
            env.push_back(*entry);
    env.push_back("KTR_ROOT=" + root);
    return env;
}

std::string ProgramPath() { return KTR_BINARY_DIR "/ktr4700ii"; }

std::string ToolPath(const std::string& name) { return std::string(KTR_BINARY_DIR) + "/tools/" + name + "/" + name; }

cInSandbox::cInSandbox(const cSandbox& sandbox) : m_oldDirectory(std::filesystem::current_path())
{
    setenv("KTR_ROOT", sandbox.Root().c_str(), 1);
    ReloadBoardRoot();
    EXPECT_EQ(chdir(sandbox.WorkDir().c_str()), 0);
}

cInSandbox::~cInSandbox()
{
    EXPECT_EQ(chdir(m_oldDirectory.c_str()), 0);
    unsetenv("KTR_ROOT");
    ReloadBoardRoot();
}
