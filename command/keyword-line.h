// The keyword syntax of native and DQuartz lines: a keyword, separators,
// then a parameter that runs to the line end.
#pragma once

#include <cstddef>
#include <string>

// Separators: control bytes, blank, '=' and 0xFF; NUL is none.
bool IsKeywordSeparator(char ch);

struct sKeywordLine {
    std::string keyword;
    size_t paramStart;  // where the parameter begins in the text
    std::string param;
};

// The keyword runs from start to the next separator (or the end); the
// parameter from the next non-separator to the first CR or LF (or the end),
// empty when only separators follow.
sKeywordLine SplitKeywordLine(const std::string& text, size_t start);
