/*
 * Screens text before it becomes a command argument, and supplies one shared empty string.
 */
#include "communications/protocol-commands.h"

#include "utility/control-bytes.h"

bool IsModuleTextArgument(const std::string& text)
{
    return !ContainsControlByte(text) && text.find('#') == std::string::npos;
}

const std::string& NoModuleText()
{
    static const std::string empty;
    return empty;
}
