// Editing of received remote lines, shared by the remote road, the parsers
// and the remote-traffic log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Every backspace (0x08) goes with the character before it; one at the
// start of the text goes alone. Repeated from the start until none is left.
// With places, the place in the text of each character left.
std::string ApplyBackspaces(const std::string& text, std::vector<size_t>* places = nullptr);
