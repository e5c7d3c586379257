/*
 * Turns a hue family or a channel number into the colour set of one role, and works out the list
 * and key geometries that depend on a run-time argument. A channel request passes through
 * ChannelHue to HueSet, which lets Substitute swap the family before it reads the colour table. No
 * result is kept, so a set fetched earlier does not follow a later option change. The family list
 * is included once each for the enum, the table and the public functions, which keeps the three in
 * step.
 */
#include "screens/screen-style.h"

#include "utility/option.h"

namespace {

constexpr Colour kNone = 0x00000000;
constexpr Colour kHueText = 0xff383838;
constexpr Colour kEdgeGrey = 0xff3b3a3a;
constexpr Colour kButtonEdge = 0xff000000;
constexpr Colour kReadingGreenText = 0xff002c00;
constexpr Colour kReadingAmberText = 0xff241400;

enum class eHue {
#define KTR_HUE_FAMILY(family, value, button, buttonPressed, fifth) family,
#include "screens/hue-families.def"
#undef KTR_HUE_FAMILY
};

enum class eHueRole { Value, Panel, Button, Reading, Alt };

struct sHueColours {
    Colour value;  // value and panel backgrounds
    Colour button;
    Colour buttonPressed;
    Colour fifth;
};

constexpr sHueColours kHueColours[] = {
#define KTR_HUE_FAMILY(family, value, button, buttonPressed, fifth) {value, button, buttonPressed, fifth},
#include "screens/hue-families.def"
#undef KTR_HUE_FAMILY
};

// Flags come from the class-wide table: a start-up static asking for a
// colour must not create the option store before main.
bool Installed(int option) { return cOption::IsInstalled(option); }

// The family a screen gets when it asks for the given one.
eHue Substitute(eHue hue)
{
    if (!Installed(OPTION_ADTS))
        return hue;
    // One pass only: the result is not substituted again. The option swaps navy and teal between
    // blue and olive, so the two never share a family. Purple falls to the default, so a channel 0
    // made purple by BARATRON_ZERO stays purple under ADTS.
    switch (hue) {
    case eHue::Green:
        return eHue::DarkRed;
    case eHue::Blue:
        return Installed(OPTION_VIRTUAL_QC) ? eHue::Navy : eHue::Teal;
    case eHue::Olive:
        return Installed(OPTION_VIRTUAL_QC) ? eHue::Teal : eHue::Navy;
    default:
        return hue;
    }
}

ColourSet HueSet(eHue asked, eHueRole role)
{
    // The cast is a valid row index because enumerators and rows expand from the same list in the
    // same order.
    const sHueColours& hue = kHueColours[static_cast<int>(Substitute(asked))];
    switch (role) {
    case eHueRole::Value:
    case eHueRole::Panel:
        return {hue.value, kHueText, hue.value, kHueText, kEdgeGrey, 0, 0};
    case eHueRole::Button:
        return {hue.button, kHueText, hue.buttonPressed, kHueText, kButtonEdge, 0, 0};
    case eHueRole::Reading:
        return {kNone, kHueText, kNone, kHueText, kNone, 0, 0};
    case eHueRole::Alt:
        break;
    }
    return {hue.fifth, kHueText, hue.fifth, kHueText, kEdgeGrey, 0, 0};
}

eHue ChannelHue(unsigned channel)
{
    switch (channel) {
    case 0:
        return Installed(OPTION_BARATRON_ZERO) ? eHue::Purple : eHue::Green;
    case 1:
        return eHue::Blue;
    case 2:
        return eHue::Red;
    case 4:
        return eHue::Olive;
    default:
        return eHue::Cyan;
    }
}

ColourSet WithText(ColourSet colours, Colour text)
{
    // The set is a by-value copy, so the caller's stays as it was. The pressed text keeps its own
    // colour.
    colours.text = text;
    return colours;
}

// A list geometry of rows × the row height at the given place and width.
Geometry RowsGeometry(float xPercent, float yPercent, float widthPercent, float rowPercent, GridSize grid)
{
    // The height is rounded once, on the total: 5 rows of 9 % are 45 % of 480, 216 pixels, where 5
    // rows rounded singly to 43 would give 215.
    const float rows = static_cast<float>(static_cast<unsigned>(grid.rows));
    return ScreenPercentToGeometry(xPercent, yPercent, widthPercent, rowPercent * rows);
}

} // namespace

// Expanded outside the unnamed namespace, since these definitions must link with the header's
// declarations.
#define KTR_HUE_FAMILY(family, value, button, buttonPressed, fifth)                                                   \
    ColourSet ValueColours##family() { return HueSet(eHue::family, eHueRole::Value); }                                 \
    ColourSet PanelColours##family() { return HueSet(eHue::family, eHueRole::Panel); }                                 \
    ColourSet ButtonColours##family() { return HueSet(eHue::family, eHueRole::Button); }                               \
    ColourSet ReadingColours##family() { return HueSet(eHue::family, eHueRole::Reading); }                             \
    ColourSet AltColours##family() { return HueSet(eHue::family, eHueRole::Alt); }
#include "screens/hue-families.def"
#undef KTR_HUE_FAMILY

ColourSet ChannelValueColours(unsigned channel) { return HueSet(ChannelHue(channel), eHueRole::Value); }
ColourSet ChannelPanelColours(unsigned channel) { return HueSet(ChannelHue(channel), eHueRole::Panel); }
ColourSet ChannelButtonColours(unsigned channel) { return HueSet(ChannelHue(channel), eHueRole::Button); }
ColourSet ChannelReadingColours(unsigned channel) { return HueSet(ChannelHue(channel), eHueRole::Reading); }
ColourSet ChannelAltColours(unsigned channel) { return HueSet(ChannelHue(channel), eHueRole::Alt); }

ColourSet ChannelReadingColoursGreen(unsigned channel)
{
    return WithText(ChannelReadingColours(channel), kReadingGreenText);
}

ColourSet ChannelReadingColoursAmber(unsigned channel)
{
    return WithText(ChannelReadingColours(channel), kReadingAmberText);
}

Geometry GeomAppRows(GridSize grid) { return RowsGeometry(1.0f, 9.7f, 65.4f, RowHeightPct(), grid); }

Geometry GeomAppRowsLow(GridSize grid) { return RowsGeometry(1.0f, 16.7f, 65.4f, RowHeightPct(), grid); }

Geometry GeomDialogRows(GridSize grid) { return RowsGeometry(67.4f, 9.7f, 28.5f, RowHeightPct(), grid); }

Geometry GeomDialogSmallRows(GridSize grid) { return RowsGeometry(67.4f, 15.2f, 32.5f, SmallRowHeightPct(), grid); }

Geometry GeomSideKey(int type)
{
    // The three positions are one key width apart, and the keys still meet after rounding: x is
    // 539, 615 or 691 and the width 76 pixels.
    const float xPercent = type == 3 ? 86.381f : type == 2 ? 76.8905f : 67.4f;
    return ScreenPercentToGeometry(xPercent, 72.7f, 9.4905f, 9.0f);
}
