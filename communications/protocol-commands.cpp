#include "communications/protocol-commands.h"

bool IsModuleTextArgument(const std::string& text)
{
    for (unsigned char ch : text)
        if (ch < 0x20 || ch == 0x7F || ch == '#')
            return false;
    return true;
}

const std::string& NoModuleText()
{
    static const std::string empty;
    return empty;
}
