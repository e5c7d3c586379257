#include "hosted-board/board-path.h"

#include <cstdlib>

namespace {

std::string& RootStorage()
{
    static std::string root = [] {
        const char* value = std::getenv("KTR_ROOT");
        std::string text = value ? value : "";
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    }();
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

void ReloadBoardRoot()
{
    const char* value = std::getenv("KTR_ROOT");
    std::string text = value ? value : "";
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    RootStorage() = text;
}
