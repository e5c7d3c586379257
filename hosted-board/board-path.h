// The hosted board's one path seam.
//
// On the instrument every absolute path is the board's own. On a PC the
// environment variable KTR_ROOT names a sandbox folder that stands for the
// board's root: BoardPath() prefixes it to every absolute path the program
// opens, tests, links or hands to a tool. Relative paths (nvmem/, fonts/,
// log files) are left alone; they follow the working directory.
#pragma once

#include <string>

// The root prefix ("" on the board, the value of KTR_ROOT when hosted).
const std::string& BoardRoot();

// True when KTR_ROOT is set: the program runs on the hosted board.
bool IsHostedBoard();

// The rooted form of a board path: absolute paths gain the root prefix,
// relative paths are returned unchanged.
std::string BoardPath(const std::string& boardPath);

// A text quoted for a POSIX shell line: 'text', with every ' written as '\''.
std::string ShellQuote(const std::string& text);

// The rooted board path, quoted for a shell line.
std::string ShellPath(const std::string& boardPath);

// Re-reads KTR_ROOT (tests that change the environment call it).
void ReloadBoardRoot();
