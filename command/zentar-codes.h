// The code spaces of the native keywords (command/zentar-keywords.def) and
// of the emulation dialect's own (command/zentar-emulation-keywords.def).
// A keyword ending in "?" takes a query code, any other a command code; code
// 0 does nothing. The emulation dialect also reuses native codes below its
// own space. command/command-table-checks.cpp holds the lists to them.
#pragma once

constexpr int kZentarFirstCommandCode = 1;
constexpr int kZentarLastCommandCode = 252;
constexpr int kZentarFirstQueryCode = 253;
constexpr int kZentarLastQueryCode = 515;
// The error query, the one code both dialects own.
constexpr int kZentarErrorQueryCode = 527;
// The emulation dialect's own codes (commands and queries).
constexpr int kEmulationFirstCode = 516;
constexpr int kEmulationLastCode = 542;
