// Channels named in command texts ("PS", "QC", "BAR", "B", ...), and the
// label of each channel.
#pragma once

#include <string>

// The channel (0 to 4) a text names: the first of the words PS, PT, QC,
// BAR, (with BARATRON_ZERO: VAC, DUT), D, C, B, A found anywhere in it, in
// any case; kNoChannelNamed when it holds none of them ("E", "9"). PT and
// QC swap channels with VIRTUAL QC.
constexpr int kNoChannelNamed = -1;
int ChannelNamed(const std::string& text);

// ChannelNamed, channel A for a text that names none: for the names the
// instrument's own tables and settings hold.
int ChannelFromName(const std::string& text);

// Whether a text names a channel the installed options offer: with "ADTS"
// PS (not under "PTQCONLY"), QC or PT (not under "PSONLY"); BAR; with
// "BARATRON_ZERO" VAC or DUT only, without it D, C, B or A. Any case.
bool IsChannelName(const std::string& text);

// The text id of a channel's label, chosen by the installed options with
// the same channel assignment as ChannelFromName: A "A" (Ps with ADTS, VAC
// with BARATRON_ZERO), B "B" (Qc with ADTS, Pt with ADTS and VIRTUAL QC),
// C "C" (DUT with BARATRON_ZERO), the barometer "Barometer", the computed
// channel "Delta" (Pt with ADTS, Qc with ADTS and VIRTUAL QC); 1, the empty
// text, for any other channel.
int ChannelNameTextId(int channel);

// The sensor channels A, B and C carry head-pressure settings.
bool IsHeadPressureChannel(int channel);
