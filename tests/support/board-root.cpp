/*
 * Sets up a throwaway board folder for a test and undoes it afterwards. KTR_ROOT and the working
 * directory belong to the whole process, so objects that overlap must end in reverse order of
 * creation. The file helpers pass paths on as given; board paths go through Path() first.
 */
#include "support/board-root.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hosted-board/board-path.h"
#include "support/sandbox.h"

cBoardRoot::cBoardRoot()
{
    char pattern[] = "/tmp/ktr-board.XXXXXX";
    // On failure m_root stays empty, which tells the destructor there is nothing to restore.
    if (!mkdtemp(pattern))
        return;
    m_root = pattern;
    std::filesystem::create_directories(m_root + "/zentar");
    std::ofstream(m_root + "/tool.log").flush();
    m_oldDirectory = std::filesystem::current_path().string();
    const char* old = std::getenv("KTR_ROOT");
    // A variable that was unset must be unset again later, not left empty.
    m_hadRoot = old != nullptr;
    m_oldRoot = old ? old : "";
    setenv("KTR_ROOT", m_root.c_str(), 1);
    ReloadBoardRoot();
    std::filesystem::current_path(m_root + "/zentar");
}

cBoardRoot::~cBoardRoot()
{
    if (m_root.empty())
        return;
    // Steps out before the folder is removed; filesystem errors land in the ignored code instead
    // of being thrown.
    std::error_code ignored;
    std::filesystem::current_path(m_oldDirectory, ignored);
    if (m_hadRoot)
        setenv("KTR_ROOT", m_oldRoot.c_str(), 1);
    else
        unsetenv("KTR_ROOT");
    ReloadBoardRoot();
    std::filesystem::remove_all(m_root, ignored);
}

std::string cBoardRoot::Path(const std::string& boardPath) const
{
    // "/dev/fb0" becomes ROOT/dev/fb0, "a.txt" becomes ROOT/zentar/a.txt.
    if (!boardPath.empty() && boardPath[0] == '/')
        return m_root + boardPath;
    return m_root + "/zentar/" + boardPath;
}

void cBoardRoot::MakeDirectory(const std::string& path) const { std::filesystem::create_directories(path); }

void cBoardRoot::WriteFile(const std::string& path, const std::string& content) const
{
    cSandbox::WriteFile(path, content);
}

std::string cBoardRoot::ReadFile(const std::string& path) const { return cSandbox::ReadFile(path); }

bool cBoardRoot::Exists(const std::string& path) const { return cSandbox::Exists(path); }

int cBoardRoot::Mode(const std::string& path) const { return cSandbox::Mode(path); }

std::vector<std::string> cBoardRoot::ToolLog() const { return cSandbox::ReadLines(m_root + "/tool.log"); }
