#include "hosted-board/board-path.h"

#include <unistd.h>

#include <cstdlib>

namespace {

// KTR_ROOT as an absolute folder without trailing slashes: a relative root
// is taken against the working directory at the time it is read, so that
// it still holds after the program changes its directory. "/" is no root.
std::string ReadRoot()
{
    const char* value = std::getenv("KTR_ROOT");
    std::string text = value ? value : "";
    if (!text.empty() && text[0] != '/') {
        char directory[4096];
        if (getcwd(directory, sizeof directory))
            text = std::string(directory) + "/" + text;
    }
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

std::string& RootStorage()
{
    static std::string root = ReadRoot();
    return root;
}

} // namespace

const std::string& BoardRoot() { return RootStorage(); }

bool IsHostedBoard() { return !BoardRoot().empty(); }

std::string BoardPath(const std::string& boardPath)
{
    if (boardPath.empty() || boardPath[0] != '/')
        return boardPath;
    return BoardRoot() + boardPath;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += "'";
    return quoted;
}

std::string ShellPath(const std::string& boardPath) { return ShellQuote(BoardPath(boardPath)); }

void ReloadBoardRoot() { RootStorage() = ReadRoot(); }
