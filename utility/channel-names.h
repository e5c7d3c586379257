// Channels named in command texts ("PS", "QC", "BAR", "B", ...).
#pragma once

#include <string>

// The channel (0 to 4) a text names: the first of the words PS, PT, QC,
// BAR, (with BARATRON_ZERO: VAC, DUT), D, C, B found anywhere in it, in any
// case; 0 when it names none. PT and QC swap channels with VIRTUAL QC.
int ChannelFromName(const std::string& text);
// The text id of a channel's label, chosen by the installed options with
// the same channel assignment as ChannelFromName: A "A" (Ps with ADTS, VAC
// with BARATRON_ZERO), B "B" (Qc with ADTS, Pt with ADTS and VIRTUAL QC),
// C "C" (DUT with BARATRON_ZERO), the barometer "Barometer", the computed
// channel "Delta" (Pt with ADTS, Qc with ADTS and VIRTUAL QC); 1, the empty
// text, for any other channel.
int ChannelNameTextId(int channel);
