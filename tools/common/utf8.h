// UTF-8 of 16-bit text, for tools and tests that show or compare the
// catalogue's strings. Encoded here, apart from the program's own decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Each unit as one character of the BMP (a lone surrogate is encoded as it is).
std::string Utf8FromUnits(const std::vector<uint16_t>& units);
