/*
 * Translates between channel numbers and the names used in commands and labels, depending on the
 * installed options. ChannelNamed searches the upper-cased text for the words of an ordered table,
 * and ChannelFromName adds a default to it. IsChannelName makes its own tests, so a text can map
 * to a channel and still be refused. Options are queried on each call.
 */
#include "utility/channel-names.h"

#include "utility/channels.h"
#include "utility/option.h"

namespace {

// The words in the order they are looked for; the first found decides.
struct sChannelWord {
    const char* word;
    int channel;
    int channelWithVirtualQc;
    bool onlyWithBaratronZero;
};

// Order matters because words are found anywhere in the text: "BAR" also holds B and A, so the
// single letters must come last. Without BARATRON_ZERO the VAC and DUT rows are skipped, and "VAC"
// ends at C while "DUT" ends at D, the computed channel.
constexpr sChannelWord kChannelWords[] = {
    {"PS", kChannelA, kChannelA, false},
    {"PT", kChannelComputed, kChannelB, false},
    {"QC", kChannelB, kChannelComputed, false},
    {"BAR", kChannelBarometric, kChannelBarometric, false},
    {"VAC", kChannelA, kChannelA, true},
    {"DUT", kChannelC, kChannelC, true},
    {"D", kChannelComputed, kChannelComputed, false},
    {"C", kChannelC, kChannelC, false},
    {"B", kChannelB, kChannelB, false},
    {"A", kChannelA, kChannelA, false},
};

// Text ids of the labels.
constexpr int kTextA = 53;
constexpr int kTextB = 54;
constexpr int kTextC = 55;
constexpr int kTextDelta = 63;
constexpr int kTextBarometer = 65;
constexpr int kTextVac = 69;
constexpr int kTextPs = 70;
constexpr int kTextPt = 71;
constexpr int kTextQc = 72;
constexpr int kTextDut = 759;
constexpr int kTextEmpty = 1;

std::string Upper(const std::string& text)
{
    std::string upper = text;
    // Changes ASCII letters only, so the result does not depend on the locale.
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return upper;
}

bool Holds(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

} // namespace

int ChannelNamed(const std::string& text)
{
    const std::string upper = Upper(text);
    const bool virtualQc = cOption::IsInstalled(OPTION_VIRTUAL_QC);
    const bool baratronZero = cOption::IsInstalled(OPTION_BARATRON_ZERO);
    for (const sChannelWord& entry : kChannelWords) {
        if (entry.onlyWithBaratronZero && !baratronZero)
            continue;
        if (upper.find(entry.word) != std::string::npos)
            return virtualQc ? entry.channelWithVirtualQc : entry.channel;
    }
    return kNoChannelNamed;
}

int ChannelFromName(const std::string& text)
{
    const int channel = ChannelNamed(text);
    return channel == kNoChannelNamed ? kChannelA : channel;
}

bool IsChannelName(const std::string& text)
{
    const std::string upper = Upper(text);
    const bool adts = cOption::IsInstalled(OPTION_ADTS);
    if (adts && Holds(upper, "PS") && !cOption::IsInstalled(OPTION_PTQCONLY))
        return true;
    const bool psOnly = cOption::IsInstalled(OPTION_PSONLY);
    if (adts && !psOnly && (Holds(upper, "QC") || Holds(upper, "PT")))
        return true;
    if (Holds(upper, "BAR"))
        return true;
    // Returns either way, so with this option a bare "A" is refused here although ChannelNamed
    // still maps it to channel A.
    if (cOption::IsInstalled(OPTION_BARATRON_ZERO))
        return Holds(upper, "VAC") || Holds(upper, "DUT");
    for (const char* letter : {"D", "C", "B", "A"})
        if (Holds(upper, letter))
            return true;
    return false;
}

int ChannelNameTextId(int channel)
{
    const bool adts = cOption::IsInstalled(OPTION_ADTS);
    const bool virtualQc = cOption::IsInstalled(OPTION_VIRTUAL_QC);
    const bool baratronZero = cOption::IsInstalled(OPTION_BARATRON_ZERO);
    // ADTS outranks BARATRON_ZERO for channel A. The labels of B and the computed channel swap
    // with VIRTUAL QC, as PT and QC do in kChannelWords; keep the two in step.
    switch (channel) {
    case kChannelA:
        return adts ? kTextPs : baratronZero ? kTextVac : kTextA;
    case kChannelB:
        return !adts ? kTextB : virtualQc ? kTextPt : kTextQc;
    case kChannelC:
        return baratronZero ? kTextDut : kTextC;
    case kChannelBarometric:
        return kTextBarometer;
    case kChannelComputed:
        return !adts ? kTextDelta : virtualQc ? kTextQc : kTextPt;
    default:
        return kTextEmpty;
    }
}

// Relies on A, B and C being consecutive numbers.
bool IsHeadPressureChannel(int channel) { return channel >= kChannelA && channel <= kChannelC; }
