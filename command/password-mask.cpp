#include "command/password-mask.h"

#include "command/parser-scpi-ge.h"
#include "command/parser-zentar.h"
#include "utility/line-edit.h"

std::string MaskPasswords(const std::string& text)
{
    std::string masked = text.find('\b') == std::string::npos ? text : ApplyBackspaces(text);
    const bool native = cZentarParser::MaskPasswords(masked);
    const bool scpi = cScpiGeParser::MaskPasswords(masked);
    return native || scpi ? masked : text;
}
