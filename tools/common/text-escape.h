// Printable form of line bytes, as control commands take them and
// transcripts show them: \r, \n, \\ and \xNN (upper-case hex) for every other
// byte outside 0x20..0x7E.
#pragma once

#include <string>

std::string EscapeBytes(const std::string& bytes);

// The reverse of EscapeBytes (\xNN takes either case). False, with bytes
// unspecified, for a lone backslash, an unknown escape or a short \x.
bool UnescapeBytes(const std::string& text, std::string& bytes);
