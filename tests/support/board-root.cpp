#include "support/board-root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosted-board/board-path.h"

cBoardRoot::cBoardRoot()
{
    char pattern[] = "/tmp/ktr-board.XXXXXX";
    if (!mkdtemp(pattern))
        return;
    m_root = pattern;
    std::filesystem::create_directories(m_root + "/zentar");
    std::ofstream(m_root + "/tool.log").flush();
    m_oldDirectory = std::filesystem::current_path().string();
    const char* old = std::getenv("KTR_ROOT");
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
    if (!boardPath.empty() && boardPath[0] == '/')
        return m_root + boardPath;
    return m_root + "/zentar/" + boardPath;
}

void cBoardRoot::MakeDirectory(const std::string& path) const { std::filesystem::create_directories(path); }

void cBoardRoot::WriteFile(const std::string& path, const std::string& content) const
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string cBoardRoot::ReadFile(const std::string& path) const
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool cBoardRoot::Exists(const std::string& path) const
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

int cBoardRoot::Mode(const std::string& path) const
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

std::vector<std::string> cBoardRoot::ToolLog() const
{
    std::vector<std::string> lines;
    std::ifstream in(m_root + "/tool.log");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
