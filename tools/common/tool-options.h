// A tool's command-line options as one table, each row getopt_long's row
// and an example of the option's argument (nullptr for an option that takes
// none). The table lives in the tool's own options header, which
// ToolRows.EveryOptionTakesItsExample includes: it reads every row's example
// through getopt_long, so a row whose argument flag is wrong fails there;
// ToolRows.EveryOptionIsReadByItsTool runs the tool with them, so a row the
// tool's loop does not read fails there.
// A new option is a new row (docs/architecture.md, "A tool option").
#pragma once

#include <getopt.h>

#include <array>
#include <cstddef>

struct sToolOption {
    option row;
    const char* example;
};

// getopt_long's rows of the table, its end row after them.
template <size_t kOptions>
constexpr std::array<option, kOptions + 1> GetoptRows(const sToolOption (&options)[kOptions])
{
    std::array<option, kOptions + 1> rows{};
    for (size_t i = 0; i < kOptions; ++i)
        rows[i] = options[i].row;
    rows[kOptions] = option{nullptr, 0, nullptr, 0};
    return rows;
}
