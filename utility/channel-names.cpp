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
};

} // namespace

int ChannelFromName(const std::string& text)
{
    std::string upper = text;
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    const bool virtualQc = cOption::IsInstalled(OPTION_VIRTUAL_QC);
    const bool baratronZero = cOption::IsInstalled(OPTION_BARATRON_ZERO);
    for (const sChannelWord& entry : kChannelWords) {
        if (entry.onlyWithBaratronZero && !baratronZero)
            continue;
        if (upper.find(entry.word) != std::string::npos)
            return virtualQc ? entry.channelWithVirtualQc : entry.channel;
    }
    return kChannelA;
}
