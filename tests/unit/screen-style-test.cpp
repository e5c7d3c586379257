// The screen style catalogue: values per family and option set, the percent
// rule, and records read complete from another unit's start-up statics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/screen-style.h"
#include "support/screen-test.h"
#include "utility/option.h"

namespace {

// Read during this unit's static initialisation, before main.
const WindowAttributes kBlocksAtStart[] = {StyleFullScreen(), StyleAppArea(),  StyleAppPanel(),
                                           StyleSideArea(),   StyleMenuGrid(), StyleSidePanel(),
                                           StyleSideList(),   StyleCornerButton(), StyleTitleBar()};
// C++ leaves the order of dynamic initialisation between units open. These copies could hold zeros
// if a catalogue record waited for start-up code of its own unit that had not yet run.
const TextStyle kTextStyleAtStart = TextStyleFont21Right();
const FrameStyle kFrameStyleAtStart = FrameStyleLine();
const Geometry kGeometryAtStart = GeomSidePanel();
const ColourSet kButtonAtStart = ChannelButtonColours(0);

constexpr int kAdts = 11, kVirtualQc = 44, kBaratronZero = 64;

class ScreenStyle : public cScreenTest {
protected:
    static void Install(const std::vector<int>& options)
    {
        // Clearing first makes a case start from exactly the options it lists, whatever the case
        // before had set.
        cOption::GetInstance()->ClearAll();
        for (int option : options)
            cOption::GetInstance()->Set(option);
    }
};

// One call of a per-channel colour function under a given set of options, with the two colours it
// must give. The channel is unsigned, so -1 arrives as a very large number and tests the fallback.
struct sHueCase {
    std::vector<int> options;
    ColourSet (*set)(unsigned);
    unsigned channel;
    Colour background, pressed;
};

} // namespace

TEST(ScreenStyleStart, RecordsAreCompleteBeforeMain)
{
    // Same order as kBlocksAtStart, as x, y, width, height, so the index in a failure message
    // names the block, for example 7 for the corner button.
    const Geometry expected[] = {{0, 0, 800, 480},  {0, 0, 539, 480},   {8, 47, 523, 431},
                                 {539, 0, 260, 480}, {547, 54, 212, 368}, {547, 47, 252, 431},
                                 {539, 54, 260, 368}, {0, 384, 64, 43},   {0, 0, 538, 44}};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(kBlocksAtStart[i].geometry, expected[i]) << i;
    EXPECT_TRUE(ColourSetEquals(kBlocksAtStart[2].colours, ColoursDefault()));
    EXPECT_TRUE(FrameStyleEquals(kBlocksAtStart[2].frame, FrameStyleRoundClear()));
    EXPECT_TRUE(ColourSetEquals(kBlocksAtStart[7].colours, ColoursClear()));
    EXPECT_TRUE(ColourSetEquals(kBlocksAtStart[8].colours, ColoursTitle()));
    EXPECT_TRUE(FrameStyleEquals(kBlocksAtStart[8].frame, FrameStyleRoundClear()));
    // The blocks other than the panel (2) and the title bar (8), which have the round clear frame.
    for (int i : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_TRUE(FrameStyleEquals(kBlocksAtStart[i].frame, FrameStyleNone())) << i;
    EXPECT_EQ(kTextStyleAtStart.font, 21);
    EXPECT_EQ(kFrameStyleAtStart.colour2, Colour(0xff060606));
    EXPECT_EQ(kGeometryAtStart, (Geometry{547, 47, 252, 431}));
    // Before the option file is read every flag is off: the green family.
    EXPECT_EQ(kButtonAtStart.background, Colour(0xff001000));
}

TEST_F(ScreenStyle, ChannelHuesFollowTheOptions)
{
    // With kBaratronZero the channel 0 button has the same colours with or without kAdts, so that
    // option wins. Together with kAdts, kVirtualQc swaps the backgrounds of channels 1 and 4
    // (020e0e and 02020e); by itself it leaves channel 1 at 040414. Channels 5 and -1 both give
    // 0a2424, the colour for a channel beyond the known ones.
    const sHueCase cases[] = {
        {{}, ChannelButtonColours, 0, 0xff001000, 0xff081808},
        {{kBaratronZero}, ChannelButtonColours, 0, 0xff160a20, 0xff1e1628},
        {{kAdts}, ChannelButtonColours, 0, 0xff0a0000, 0xff120606},
        {{kAdts, kBaratronZero}, ChannelButtonColours, 0, 0xff160a20, 0xff1e1628},
        {{}, ChannelValueColours, 1, 0xff040414, 0xff040414},
        {{kAdts}, ChannelValueColours, 1, 0xff020e0e, 0xff020e0e},
        {{kAdts, kVirtualQc}, ChannelValueColours, 1, 0xff02020e, 0xff02020e},
        {{kVirtualQc}, ChannelValueColours, 1, 0xff040414, 0xff040414},
        {{}, ChannelValueColours, 2, 0xff140404, 0xff140404},
        {{kAdts}, ChannelValueColours, 2, 0xff140404, 0xff140404},
        {{}, ChannelValueColours, 4, 0xff24240a, 0xff24240a},
        {{kAdts}, ChannelValueColours, 4, 0xff02020e, 0xff02020e},
        {{kAdts, kVirtualQc}, ChannelValueColours, 4, 0xff020e0e, 0xff020e0e},
        {{kAdts}, ChannelValueColours, 3, 0xff0a2424, 0xff0a2424},
        {{}, ChannelValueColours, 5, 0xff0a2424, 0xff0a2424},
        {{}, ChannelValueColours, static_cast<unsigned>(-1), 0xff0a2424, 0xff0a2424},
        {{}, ChannelPanelColours, 0, 0xff041404, 0xff041404},
        {{}, ChannelAltColours, 1, 0xff02172b, 0xff02172b},
        {{kAdts}, ChannelAltColours, 0, 0xff0a0000, 0xff0a0000},
        {{}, ChannelButtonColours, 4, 0xff202006, 0xff28280e},
        {{}, ChannelReadingColours, 2, 0x00000000, 0x00000000},
    };
    for (const auto& c : cases) {
        // The options must be in place before the call, because the set is chosen when the
        // function runs.
        Install(c.options);
        const ColourSet set = c.set(c.channel);
        EXPECT_EQ(set.background, c.background) << "channel " << c.channel << ", " << c.options.size() << " options";
        EXPECT_EQ(set.pressedBackground, c.pressed) << "channel " << c.channel;
        EXPECT_EQ(set.text, Colour(0xff383838));
        EXPECT_EQ(set.shade, 0);
    }

    // The roles' fixed colours.
    Install({});
    // One channel in three roles gives three edges: black for the button, grey for the value,
    // clear for the reading.
    EXPECT_EQ(ChannelButtonColours(0).edge, Colour(0xff000000));
    EXPECT_EQ(ChannelValueColours(0).edge, Colour(0xff3b3a3a));
    EXPECT_EQ(ChannelReadingColours(0).edge, Colour(0x00000000));
    EXPECT_TRUE(ColourSetEquals(PanelColoursRed(), ValueColoursRed()));
}

TEST_F(ScreenStyle, FamiliesSubstituteAtEachCall)
{
    Install({});
    EXPECT_EQ(ValueColoursGreen().background, Colour(0xff041404));
    // An option changed at run time shows at the next call, also when a
    // screen asks for a family by name.
    cOption::GetInstance()->Set(kAdts);
    // A family's name does not fix its hue: under kAdts the green value set equals the dark red
    // one and the blue button turns to 020a0a, while a reading keeps its clear background.
    EXPECT_TRUE(ColourSetEquals(ValueColoursGreen(), ValueColoursDarkRed()));
    EXPECT_EQ(ButtonColoursBlue().background, Colour(0xff020a0a));
    EXPECT_EQ(ReadingColoursOlive().background, Colour(0x00000000));
    // Clearing the flag has to bring the green back at once, so no set may be kept from an earlier
    // call.
    cOption::GetInstance()->Clear(kAdts);
    EXPECT_EQ(ChannelValueColours(0).background, Colour(0xff041404));

    // Reading sets with a green or amber text; the rest stays.
    for (unsigned channel : {1u, 2u}) {
        for (const auto& [set, text] : {std::pair{ChannelReadingColoursGreen(channel), Colour(0xff002c00)},
                                        std::pair{ChannelReadingColoursAmber(channel), Colour(0xff241400)}}) {
            EXPECT_EQ(set.background, Colour(0x00000000));
            EXPECT_EQ(set.text, text);
            EXPECT_EQ(set.pressedText, Colour(0xff383838));
            EXPECT_EQ(set.edge, Colour(0x00000000));
        }
    }
}

TEST(ScreenStyleValues, ColourSetsAndNamedColours)
{
    const ColourSet blue = ColoursBlueButton();
    EXPECT_EQ(blue.background, Colour(0xff08081a));
    EXPECT_EQ(blue.pressedBackground, Colour(0xff041428));
    // Unlike the channel sets, whose shade is 0, this one carries a shade of 64 with a step of 8.
    EXPECT_EQ(blue.shade, 64);
    EXPECT_EQ(blue.shadeStep, 8);
    EXPECT_EQ(ColoursClear().background, Colour(0x00000000));
    EXPECT_EQ(ColoursDimmed().pressedText, Colour(0xff0d0d0d));
    EXPECT_EQ(ColoursTouchTarget().edge, Colour(0xff080808));
    EXPECT_EQ(ColoursButton().edge, Colour(0xff000000));

    // Every colour of the catalogue keeps to 6-bit channels.
    const auto sixBit = [](Colour c) { return c.blue <= 0x3f && c.green <= 0x3f && c.red <= 0x3f; };
    int sets = 0;
// An entry of colour-sets.def becomes a block that calls the function of that name and counts it;
// the entry's further arguments are not used here. #name puts the function's name into the failure
// message.
#define KTR_COLOUR_SET(name, ...)                                                                                      \
    {                                                                                                                  \
        const ColourSet s = name();                                                                                    \
        ++sets;                                                                                                        \
        EXPECT_TRUE(sixBit(s.background) && sixBit(s.text) && sixBit(s.pressedBackground) &&                          \
                    sixBit(s.pressedText) && sixBit(s.edge))                                                           \
            << #name;                                                                                                  \
    }
// The second macro expands to the first, so spare entries are checked and counted like the others.
#define KTR_SPARE_COLOUR_SET KTR_COLOUR_SET
#include "screens/colour-sets.def"
#undef KTR_SPARE_COLOUR_SET
#undef KTR_COLOUR_SET
    // A set added to or removed from the list fails here until the count of 43 follows.
    EXPECT_EQ(sets, 19 + 24);

    EXPECT_EQ(NamedColourNavy(), Colour(0xff00172a));
    // Four names share one colour, so changing one of them alone breaks this loop.
    for (Colour ivory : {NamedColourIvory(), NamedColourIvory2(), NamedColourIvory3(), NamedColourIvory4()})
        EXPECT_EQ(ivory, Colour(0xff3f3c38));
    EXPECT_EQ(NamedColourGreen(), Colour(0xff002c00));
    EXPECT_EQ(NamedColourSteelBlue(), Colour(0xff182430));
}

TEST(ScreenStyleValues, TextAndFrameStyles)
{
    const TextStyle right = TextStyleFont21Right();
    EXPECT_EQ(right.xOffset, -8);
    EXPECT_EQ(right.yOffset, 0);
    EXPECT_EQ(right.font, 21);
    // Left and right share alignment 1 and are told apart by rightJustify and the sign of xOffset;
    // centre is alignment 3 with no offset.
    EXPECT_EQ(right.alignment, 1);
    EXPECT_EQ(right.rightJustify, 1);
    EXPECT_EQ(right.transparent, 0);
    EXPECT_EQ(right.background, Colour(0xff000000));
    EXPECT_EQ(right.text, Colour(0xff3f3f3f));

    // All 63 follow the pattern of their alignment.
    int styles = 0;
    const auto check = [&styles](const TextStyle& style, int font, int xOffset, int alignment, int justify) {
        ++styles;
        EXPECT_EQ(style.font, font);
        EXPECT_EQ(style.xOffset, xOffset) << font;
        EXPECT_EQ(style.alignment, alignment) << font;
        EXPECT_EQ(style.rightJustify, justify) << font;
        EXPECT_EQ(style.reserved, 0);
        EXPECT_EQ(style.background, Colour(0xff000000));
        EXPECT_EQ(style.text, Colour(0xff3f3f3f));
    };
// The font number is pasted into the function names, so an entry 21 calls TextStyleFont21Left,
// Right and Centre and expects offsets 8, -8 and 0. Three styles a font make 63 for 21 fonts.
#define KTR_TEXT_STYLE_FONT(font)                                                                                      \
    check(TextStyleFont##font##Left(), font, 8, 1, 0);                                                                 \
    check(TextStyleFont##font##Right(), font, -8, 1, 1);                                                               \
    check(TextStyleFont##font##Centre(), font, 0, 3, 0);
#include "screens/text-style-fonts.def"
#undef KTR_TEXT_STYLE_FONT
    EXPECT_EQ(styles, 63);

    const struct {
        FrameStyle style;
        int kind;
        Colour first, second;
    } frames[] = {
        {FrameStyleNone(), 0, 0xff3f3f3f, 0xff3f3f3f},     {FrameStyleRoundClear(), 24, 0, 0},
        {FrameStyleRoundBlack(), 24, 0xff000000, 0xff000000}, {FrameStyleRoundClear2(), 24, 0, 0},
        {FrameStyleRoundBlack2(), 24, 0xff000000, 0xff000000}, {FrameStyleLine(), 1, 0x80202020, 0xff060606},
    };
    for (const auto& f : frames) {
        EXPECT_EQ(f.style.kind, f.kind);
        EXPECT_EQ(f.style.colour1, f.first);
        EXPECT_EQ(f.style.colour2, f.second);
        // 0.25 and 50 are exact in binary, so == can compare the floats.
        EXPECT_TRUE(f.style.f1 == 0.25f && f.style.f2 == 50.0f && f.style.f3 == 50.0f);
    }
    // Both frames have kind 24 and the same f1, f2 and f3, so the comparison has to look at the
    // colours.
    EXPECT_TRUE(FrameStyleDiffers(FrameStyleRoundClear(), FrameStyleRoundBlack()));
}

TEST(ScreenStyleValues, PercentToPixels)
{
    // Arguments through volatile: the conversion as it runs, not as the compiler folds it.
    const auto point = [](volatile float x, volatile float y) { return ScreenPercentToPoint(x, y); };
    const auto size = [](volatile float w, volatile float h) { return ScreenPercentToSize(w, h); };
    // Percentages of 800 by 480 are rounded to the nearest pixel: 67.4 % of 800 is 539.2 and gives
    // 539, 9.7 % of 480 is 46.56 and gives 47.
    EXPECT_EQ(point(67.4f, 9.7f), Point(539, 47));
    EXPECT_EQ(size(65.4f, 89.8f), Point(523, 431));
    EXPECT_EQ(size(67.2f, 9.2f), Point(538, 44));
    EXPECT_EQ(size(100.0f, 100.0f), Point(800, 480));
    EXPECT_EQ(size(0.0f, 8.0f), Point(0, 38));
    EXPECT_EQ(size(9.4905f, 90.0f), Point(76, 432));

    // Heights for 1 to 11 rows of 9 % and of 7 %. The rows are multiplied before rounding: three
    // rows of 43.2 pixels are 129.6, so 130, where three rounded rows would give 129.
    const int rows9[] = {43, 86, 130, 173, 216, 259, 302, 346, 389, 432, 475};
    const int rows7[] = {34, 67, 101, 134, 168, 202, 235, 269, 302, 336, 370};
    for (int rows = 1; rows <= 11; ++rows) {
        // Heights are not cut at the screen's edge: 11 rows from y 47 reach 522, past 480.
        EXPECT_EQ(GeomAppRows({rows, 3}), (Geometry{8, 47, 523, rows9[rows - 1]})) << rows;
        EXPECT_EQ(GeomDialogRows({rows, 1}).height, rows9[rows - 1]) << rows;
        EXPECT_EQ(GeomDialogSmallRows({rows, 1}), (Geometry{539, 73, 260, rows7[rows - 1]})) << rows;
    }
    // The column count has no effect.
    EXPECT_EQ(GeomDialogRows({5, 1}), (Geometry{539, 47, 228, 216}));
    EXPECT_EQ(GeomDialogRows({5, 7}), GeomDialogRows({5, 1}));
    EXPECT_EQ(GeomAppRowsLow({2, 1}), (Geometry{8, 80, 523, 86}));

    // Keys are 76 wide from x 539: key 2 starts at 539 + 76 = 615, key 3 at 539 + 152 = 691.
    // Numbers 0 and 7 fall back to the first column.
    EXPECT_EQ(GeomSideKey(3), (Geometry{691, 349, 76, 43}));
    EXPECT_EQ(GeomSideKey(2).x, 615);
    EXPECT_EQ(GeomSideKey(0).x, 539);
    EXPECT_EQ(GeomSideKey(7).x, 539);

    EXPECT_EQ(GeomMenuGrid(), (Geometry{547, 54, 212, 368}));
    EXPECT_EQ(GeomAppPanel2(), GeomAppPanel());
    EXPECT_EQ(GeomDialogRow(), (Geometry{539, 47, 228, 43}));
    EXPECT_EQ(GeomDialogHalf(), (Geometry{539, 99, 228, 240}));
    // The application area and the side column meet at x 539; x 799 lies in neither.
    EXPECT_EQ(StyleAppArea().geometry.x + StyleAppArea().geometry.width, StyleSideArea().geometry.x);
    EXPECT_EQ(StyleSideArea().geometry.x + StyleSideArea().geometry.width, 799);

    // 9 % of 480 is 43.2, the row behind the heights in rows9.
    EXPECT_EQ(RowHeightPct(), 9.0f);
    EXPECT_EQ(TitleHeightPct(), 9.2f);
    EXPECT_EQ(FrameGapSmallPct(), 0.6f);
}
