// Channels named in command texts ("PS", "QC", "BAR", "B", ...).
#pragma once

#include <string>

// The channel (0 to 4) a text names: the first of the words PS, PT, QC,
// BAR, (with BARATRON_ZERO: VAC, DUT), D, C, B found anywhere in it, in any
// case; 0 when it names none. PT and QC swap channels with VIRTUAL QC.
int ChannelFromName(const std::string& text);
