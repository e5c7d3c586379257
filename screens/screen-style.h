// The screen style catalogue: the program's own look. Screens and dialogs
// take their colours, colour sets, text styles, frame styles, geometry and
// window attribute blocks from here instead of writing values of their own.
//
// Colours keep 6-bit channels (white 0xff3f3f3f); 0 is "no fill". Layout is
// written in percent of the fixed 800 x 480 screen and converted to whole
// pixels by one rule (ScreenPercentToPoint/Size). Everything but the hue
// families is a compile-time constant, complete before any start-up code
// runs; the hue families read the installed options at each call.
#pragma once

#include <climits>

#include "gui/colour.h"
#include "gui/text-style.h"
#include "gui/window-attributes.h"

// ---- Percent to pixels ----------------------------------------------------

// p % of an extent: p × extent, × 0.01, + 0.5, each step in single
// precision, then truncated (saturated outside the int range).
constexpr int ScreenPercentToPixels(float percent, float extent)
{
    const float pixels = percent * extent * 0.01f + 0.5f;
    if (!(pixels == pixels))
        return 0;
    if (pixels >= 2147483647.0f)
        return INT_MAX;
    if (pixels <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(pixels);
}

// Percent of the width and of the height, as a point or as a size.
constexpr Point ScreenPercentToPoint(float xPercent, float yPercent)
{
    return {ScreenPercentToPixels(xPercent, 800.0f), ScreenPercentToPixels(yPercent, 480.0f)};
}
constexpr Point ScreenPercentToSize(float widthPercent, float heightPercent)
{
    return ScreenPercentToPoint(widthPercent, heightPercent);
}

// A geometry from a point and a size in percent.
constexpr Geometry ScreenPercentToGeometry(float xPercent, float yPercent, float widthPercent, float heightPercent)
{
    const Point at = ScreenPercentToPoint(xPercent, yPercent);
    const Point size = ScreenPercentToSize(widthPercent, heightPercent);
    return {at.x, at.y, size.x, size.y};
}

// ---- Named colours --------------------------------------------------------

constexpr Colour NamedColourNavy() { return 0xff00172a; }
// The four ivories are separate constants of equal value.
constexpr Colour NamedColourIvory() { return 0xff3f3c38; }
constexpr Colour NamedColourIvory2() { return 0xff3f3c38; }
constexpr Colour NamedColourIvory3() { return 0xff3f3c38; }
constexpr Colour NamedColourIvory4() { return 0xff3f3c38; }
constexpr Colour NamedColourGreen() { return 0xff002c00; }
constexpr Colour NamedColourSteelBlue() { return 0xff182430; }

// ---- Colour sets ----------------------------------------------------------

#define KTR_COLOUR_SET(name, background, text, pressedBackground, pressedText, edge, shade, shadeStep)               \
    constexpr ColourSet name() { return {background, text, pressedBackground, pressedText, edge, shade, shadeStep}; }
#define KTR_SPARE_COLOUR_SET KTR_COLOUR_SET
#include "screens/colour-sets.def"
#undef KTR_SPARE_COLOUR_SET
#undef KTR_COLOUR_SET

// ---- Channel hues ---------------------------------------------------------
//
// Nine families of five roles: value (value fields), panel (the panels of a
// channel-bound screen), button, reading (no fill: text on the screen's own
// background) and the fifth, Alt. Options change the families at each call:
// with ADTS green becomes dark red, blue becomes teal (navy with VIRTUAL QC)
// and olive navy (teal with VIRTUAL QC).

#define KTR_HUE_FAMILY(family, value, button, buttonPressed, fifth)                                                   \
    ColourSet ValueColours##family();                                                                                  \
    ColourSet PanelColours##family();                                                                                  \
    ColourSet ButtonColours##family();                                                                                 \
    ColourSet ReadingColours##family();                                                                                \
    ColourSet AltColours##family();
#include "screens/hue-families.def"
#undef KTR_HUE_FAMILY

// The role's set of the channel's family: channel 0 green (purple with
// BARATRON_ZERO), 1 blue, 2 red, 4 olive, 3 and any other number cyan.
ColourSet ChannelValueColours(unsigned channel);
ColourSet ChannelPanelColours(unsigned channel);
ColourSet ChannelButtonColours(unsigned channel);
ColourSet ChannelReadingColours(unsigned channel);
ColourSet ChannelAltColours(unsigned channel);
// The channel's reading set with a green or an amber text colour.
ColourSet ChannelReadingColoursGreen(unsigned channel);
ColourSet ChannelReadingColoursAmber(unsigned channel);

// ---- Text styles ----------------------------------------------------------
//
// TextStyleFont<font><Left|Right|Centre>: 8 pixels in from the left and
// centred vertically; 8 in from the right, right-justified; centred both
// ways. White on black, not transparent.

constexpr TextStyle ScreenTextStyle(int font, int xOffset, int alignment, int rightJustify)
{
    TextStyle style;
    style.xOffset = xOffset;
    style.font = font;
    style.alignment = alignment;
    style.rightJustify = rightJustify;
    style.background = 0xff000000;
    style.text = 0xff3f3f3f;
    return style;
}

#define KTR_TEXT_STYLE_FONT(font)                                                                                      \
    constexpr TextStyle TextStyleFont##font##Left() { return ScreenTextStyle(font, 8, TEXT_ALIGN_VERTICAL, 0); }       \
    constexpr TextStyle TextStyleFont##font##Right() { return ScreenTextStyle(font, -8, TEXT_ALIGN_VERTICAL, 1); }     \
    constexpr TextStyle TextStyleFont##font##Centre() { return ScreenTextStyle(font, 0, TEXT_ALIGN_BOTH, 0); }
#include "screens/text-style-fonts.def"
#undef KTR_TEXT_STYLE_FONT

// ---- Frame styles ---------------------------------------------------------
//
// Kind 0 fills flat; kind 1 also draws an outline in the second colour;
// kind 24 fills a rounded gradient and draws no outline, so the colours of
// the four kind-24 styles only tell them apart (FrameStyleDiffers).

constexpr FrameStyle ScreenFrameStyle(int kind, Colour first, Colour second)
{
    return {kind, first, second, 0.25f, 50.0f, 50.0f};
}
constexpr FrameStyle FrameStyleNone() { return ScreenFrameStyle(0, 0xff3f3f3f, 0xff3f3f3f); }
constexpr FrameStyle FrameStyleRoundClear() { return ScreenFrameStyle(24, 0, 0); }
constexpr FrameStyle FrameStyleRoundBlack() { return ScreenFrameStyle(24, 0xff000000, 0xff000000); }
constexpr FrameStyle FrameStyleRoundClear2() { return ScreenFrameStyle(24, 0, 0); }
constexpr FrameStyle FrameStyleRoundBlack2() { return ScreenFrameStyle(24, 0xff000000, 0xff000000); }
constexpr FrameStyle FrameStyleLine() { return ScreenFrameStyle(1, 0x80202020, 0xff060606); }

// ---- Layout ---------------------------------------------------------------

#define KTR_LAYOUT_PERCENT(name, value) \
    constexpr float name() { return value; }
#include "screens/layout-percents.def"
#undef KTR_LAYOUT_PERCENT

#define KTR_GEOMETRY(name, xPercent, yPercent, widthPercent, heightPercent) \
    constexpr Geometry name() { return ScreenPercentToGeometry(xPercent, yPercent, widthPercent, heightPercent); }
#include "screens/geometries.def"
#undef KTR_GEOMETRY

// Row lists, as high as their rows (only the row count is read, as
// unsigned): 9 % a row from (1, 9.7) 65.4 % wide; the same from (1, 16.7);
// from (67.4, 9.7) 28.5 % wide; 7 % a row from (67.4, 15.2) 32.5 % wide.
Geometry GeomAppRows(GridSize grid);
Geometry GeomAppRowsLow(GridSize grid);
Geometry GeomDialogRows(GridSize grid);
Geometry GeomDialogSmallRows(GridSize grid);
// A side key at y 72.7 %, 9.4905 x 9 %: x 86.381 % for type 3, 76.8905 %
// for type 2, else 67.4 %.
Geometry GeomSideKey(int type);

// ---- Window attribute blocks ----------------------------------------------

constexpr WindowAttributes StyleFullScreen() { return {GeomFullScreen(), ColoursDefault(), FrameStyleNone()}; }
constexpr WindowAttributes StyleAppArea() { return {GeomAppArea(), ColoursDefault(), FrameStyleNone()}; }
constexpr WindowAttributes StyleAppPanel() { return {GeomAppPanel(), ColoursDefault(), FrameStyleRoundClear()}; }
constexpr WindowAttributes StyleSideArea() { return {GeomSideArea(), ColoursDefault(), FrameStyleNone()}; }
constexpr WindowAttributes StyleMenuGrid() { return {GeomMenuGrid(), ColoursDefault(), FrameStyleNone()}; }
constexpr WindowAttributes StyleSidePanel() { return {GeomSidePanel(), ColoursDefault(), FrameStyleNone()}; }
constexpr WindowAttributes StyleSideList() { return {GeomSideList(), ColoursDefault(), FrameStyleNone()}; }
constexpr WindowAttributes StyleCornerButton()
{
    return {ScreenPercentToGeometry(0.0f, 80.0f, 8.0f, 9.0f), ColoursClear(), FrameStyleNone()};
}
constexpr WindowAttributes StyleTitleBar()
{
    return {ScreenPercentToGeometry(0.0f, 0.0f, TitleWidthPct(), TitleHeightPct()), ColoursTitle(),
            FrameStyleRoundClear()};
}
