// Helpers shared by the module command sets of both protocols.
#pragma once

#include <string>

// A text that may go to a module as a command argument: no CR, LF or other
// control character, and no '#' (which starts an addressed frame), so the
// text can never turn into a second command.
bool IsModuleTextArgument(const std::string& text);

// The empty text that operations a module family lacks hand back.
const std::string& NoModuleText();
