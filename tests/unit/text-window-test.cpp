// Text and icon windows drawn into the back buffer with a small hand-made
// font: which texts show, in which colours, in which order and where; the
// slot operations; the character-by-character drawing; pictures placed
// beside or instead of a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/icon-window.h"
#include "gui/raster.h"
#include "gui/screen-buffer.h"
#include "gui/text-window.h"
#include "support/font-files.h"
#include "support/language-hook.h"
#include "support/screen-test.h"

namespace {

constexpr Colour kTextWindowScreen = 0xff000000;
constexpr Colour kBackground = 0xff000010;
constexpr Colour kText = 0xff3f0000;
constexpr Colour kPressedBackground = 0xff001000;
constexpr Colour kPressedText = 0xff003f00;
constexpr Colour kOutline = 0xff202020;
constexpr int kTextWindowLineHeight = 20;

// Catalogue texts of the tests.
enum : TextId { TEXT_W = 9001, TEXT_II = 9002, TEXT_O = 9003 };

constexpr WindowAttributes Attributes(int x, int y, int w, int h, int frameKind = 0)
{
    return {{x, y, w, h},
            {kBackground, kText, kPressedBackground, kPressedText, 0, 0, 0},
            {frameKind, 0, kOutline, 0.0f, 0.0f, 0.0f}};
}

// Top-left, no centring; its own colours, which the window replaces.
TextStyle Style()
{
    TextStyle style = DefaultTextStyle();
    style.alignment = TEXT_ALIGN_NONE;
    style.background = 0xff111111;
    style.text = 0xff222222;
    return style;
}

// The texts of a functor owner; null stands for "no text".
class cTextWindowOwner {
public:
    const cMString* Pressed(bool) { return text.empty() ? nullptr : &(m_text = cMString(text.c_str())); }

    std::string text = "ii";

private:
    cMString m_text;
};

// A bounding box: left, top, right and bottom edges (the last two exclusive).
struct sTextWindowBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const sTextWindowBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

void PrintTo(const sTextWindowBox& box, std::ostream* out)
{
    *out << "[" << box.left << ", " << box.top << ") to [" << box.right << ", " << box.bottom << ")";
}

class WindowTest : public cScreenTest {
protected:
    void SetUp() override
    {
        cScreenTest::SetUp();
        Clear(kTextWindowScreen);
        // 'W' a full 20-wide cell, 'i' a full 5-wide one, 'o' and '0' rings
        // 6 and 8 wide (their insides are paper).
        cTestFont font(20, kTextWindowLineHeight, -4);
        font.Glyph('W', 0, -4, 20, Rows(20, false))
            .Glyph('i', 0, -4, 5, Rows(5, false))
            .Glyph('o', 0, -4, 6, Rows(6, true))
            .Glyph('0', 0, -4, 8, Rows(8, true));
        font.WriteAs(7);
        cLanguageTestHook::PutText(0, TEXT_W, "W");
        cLanguageTestHook::PutText(0, TEXT_II, "ii");
        cLanguageTestHook::PutText(0, TEXT_O, "o");
        TakeReports();
    }

    static std::vector<std::string> Rows(int width, bool ring)
    {
        std::vector<std::string> rows(kTextWindowLineHeight, std::string(static_cast<size_t>(width), '#'));
        if (ring)
            for (size_t row = 1; row + 1 < rows.size(); ++row)
                rows[row] = "#" + std::string(static_cast<size_t>(width - 2), '.') + "#";
        return rows;
    }

    // The bounding box of the pixels of a colour.
    static sTextWindowBox BoxOf(Colour colour)
    {
        sTextWindowBox box{800, 480, 0, 0};
        for (const auto& pixel : PixelsNot(kTextWindowScreen))
            if (Pixel(pixel.first, pixel.second) == colour) {
                box.left = std::min(box.left, pixel.first);
                box.top = std::min(box.top, pixel.second);
                box.right = std::max(box.right, pixel.first + 1);
                box.bottom = std::max(box.bottom, pixel.second + 1);
            }
        return box;
    }

    static int CountOf(Colour colour)
    {
        int count = 0;
        for (const auto& pixel : PixelsNot(kTextWindowScreen))
            count += Pixel(pixel.first, pixel.second) == colour;
        return count;
    }

    cTextWindowOwner owner;
};

using TextWindow = WindowTest;
using IconWindow = WindowTest;

} // namespace

TEST_F(TextWindow, TextIdZeroDrawsTheWindowAlone)
{
    cGTextWindow window(Attributes(100, 100, 200, 40, 1), Style(), 0);
    EXPECT_TRUE(window.Draw(false));
    EXPECT_TRUE(window.DrawTexts(false));
    EXPECT_EQ(PixelsNot(kTextWindowScreen), Rectangle(100, 100, 200, 40));
    EXPECT_EQ(CountOf(kOutline), 2 * 200 + 2 * 38);
    EXPECT_EQ(CountOf(kBackground), 198 * 38);

    cGTextWindow empty;
    EXPECT_EQ(empty.GetTextCount(), 0);
    EXPECT_EQ(empty.GetTextId(), 0);
}

TEST_F(TextWindow, TheWindowsColoursDrawTheTextOfItsLook)
{
    cGTextWindow window(Attributes(100, 100, 200, 40), Style(), TEXT_W, TEXT_II);
    EXPECT_TRUE(window.Draw(false));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{100, 100, 120, 120}));
    EXPECT_EQ(CountOf(kPressedText), 0);

    Clear(kTextWindowScreen);
    EXPECT_TRUE(window.Draw(true));
    EXPECT_EQ(BoxOf(kPressedText), (sTextWindowBox{100, 100, 110, 120})) << "the alternate text";
    EXPECT_EQ(CountOf(kPressedBackground), 200 * 40 - 10 * 20);
    EXPECT_EQ(CountOf(kText) + CountOf(kBackground) + CountOf(0xff111111) + CountOf(0xff222222), 0);

    // A transparent style keeps its paper transparent: the inside of the
    // ring shows the saved background, not the window's current one.
    window.SetText(TEXT_O);
    window.SetTextTransparent(true);
    EXPECT_TRUE(window.Draw(false));
    window.SetBackgroundColour(0xff3f3f3f);
    EXPECT_TRUE(window.DrawString(cMString("o"), 0));
    EXPECT_EQ(Pixel(102, 110), kBackground);
    window.SetTextTransparent(false);
    EXPECT_TRUE(window.DrawString(cMString("o"), 0));
    EXPECT_EQ(Pixel(102, 110), Colour(0xff3f3f3f));
}

TEST_F(TextWindow, SlotsDrawFromTheLastToTheFirst)
{
    // Slot 0's ring lies over slot 1's block: its inside shows paper.
    cGTextWindow window(Attributes(100, 100, 200, 40), Style(), TEXT_O);
    EXPECT_TRUE(window.AddText(TEXT_W));
    EXPECT_TRUE(window.Draw(false));
    EXPECT_EQ(Pixel(102, 110), kBackground);
    EXPECT_EQ(Pixel(110, 110), kText);
}

TEST_F(TextWindow, TheResultIsSlotZerosUnlessItsFunctorDrawsNothing)
{
    struct sCase {
        const char* name;
        bool slot0Functor;
        const char* slot0Text;  // of the functor
        int count;
        bool result;
    } cases[] = {
        {"a catalogue text", false, "", 1, true},
        {"a functor's text", true, "ii", 1, true},
        {"a functor without a text, alone", true, "", 1, false},
        {"a functor without a text, over a catalogue text", true, "", 2, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cGTextWindow window(Attributes(100, 100, 200, 40), Style(), TEXT_W);
        if (c.slot0Functor)
            AttachTextFunctor(window, &owner, &cTextWindowOwner::Pressed);
        if (c.count == 2)
            window.AddText(TEXT_II);
        owner.text = c.slot0Text;
        EXPECT_EQ(window.Draw(false), c.result);
    }
}

TEST_F(TextWindow, SettingATextDropsTheFunctors)
{
    cGTextWindow window(Attributes(100, 100, 200, 40), Style(), TEXT_W);
    AttachTextFunctor(window, &owner, &cTextWindowOwner::Pressed);
    window.Draw(false);
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{100, 100, 110, 120}));

    EXPECT_TRUE(window.SetText(TEXT_W));
    EXPECT_EQ(window.TextSlots().slots[0].functor, nullptr);
    EXPECT_EQ(window.TextSlots().slots[0].alternateId, TEXT_W);
    Clear(kTextWindowScreen);
    window.Draw(false);
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{100, 100, 120, 120}));

    EXPECT_TRUE(window.AddText(TEXT_II));
    EXPECT_EQ(window.GetTextCount(), 2);
    EXPECT_EQ(window.TextSlots().slots[1].id, TEXT_II);
    EXPECT_FALSE(window.AddText(TEXT_O));
    EXPECT_EQ(window.GetTextCount(), 2);
}

TEST_F(TextWindow, SlotOperationsTakeSlotsZeroAndOne)
{
    cGTextWindow window(Attributes(100, 100, 200, 40), Style(), TEXT_W);
    for (int slot : {-1, 2}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(window.SetTextStyle(Style(), slot));
        EXPECT_FALSE(window.SetTextOffset(1, 1, slot));
        EXPECT_FALSE(window.SetTextFont(3, slot));
        EXPECT_FALSE(window.SetTextAlignment(1, slot));
        EXPECT_FALSE(window.SetTextRightJustify(1, slot));
        EXPECT_FALSE(window.DrawSlotText(false, slot));
        EXPECT_FALSE(window.DrawString(cMString("W"), slot));
        EXPECT_FALSE(window.DrawStringChars(cMString("W"), slot, 1));
        const TextStyle other = window.GetTextStyle(slot);
        EXPECT_EQ(other.font, 7);
        EXPECT_EQ(other.alignment, TEXT_ALIGN_BOTH);
    }
    EXPECT_TRUE(PixelsNot(kTextWindowScreen).empty());

    EXPECT_TRUE(window.SetTextFont(3, 1));
    EXPECT_FALSE(window.SetTextFont(3, 1)) << "unchanged";
    EXPECT_EQ(window.GetTextStyle(1).font, 3);
    EXPECT_EQ(window.GetTextStyle(0).font, 7);

    // Right-justifying drops horizontal centring, and only that.
    window.SetTextAlignment(TEXT_ALIGN_BOTH, 0);
    window.SetTextAlignment(TEXT_ALIGN_HORIZONTAL, 1);
    EXPECT_TRUE(window.SetTextRightJustify(1, 0));
    EXPECT_TRUE(window.SetTextRightJustify(1, 1));
    EXPECT_EQ(window.GetTextStyle(0).alignment, TEXT_ALIGN_VERTICAL);
    EXPECT_EQ(window.GetTextStyle(1).alignment, TEXT_ALIGN_HORIZONTAL);
    EXPECT_EQ(window.GetTextStyle(0).rightJustify, 1);
}

TEST_F(TextWindow, EightBitTextsMoveByTheirOffsets)
{
    cGTextWindow window(Attributes(100, 100, 200, 40), Style(), 0);
    window.SetTextOffset(10, 5, 0);
    EXPECT_FALSE(window.DrawCString(""));
    EXPECT_TRUE(PixelsNot(kTextWindowScreen).empty());
    EXPECT_TRUE(window.DrawCString("W"));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{110, 105, 130, 125}));
    Clear(kTextWindowScreen);
    EXPECT_TRUE(window.DrawString(cMString("W"), 0));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{110, 105, 130, 125}));

    window.Hide();
    EXPECT_FALSE(window.DrawCString("W"));
    EXPECT_FALSE(window.DrawString(cMString("W"), 0));
}

TEST_F(TextWindow, CharactersComeOneCallAtATime)
{
    cGTextWindow window(Attributes(100, 100, 200, 40), Style(), 0);
    window.SetTextOffset(4, 2, 0);
    const struct {
        const char* text;
        bool more;
        int right;  // of the ink, the pitch of '0' being 8
    } calls[] = {{"iii", true, 109}, {"WWW", true, 117}, {"", false, 125}};
    for (const auto& call : calls) {
        EXPECT_EQ(window.DrawStringChars(cMString(call.text), 0, 1), call.more) << call.text;
        EXPECT_EQ(BoxOf(kText), (sTextWindowBox{104, 102, call.right, 122})) << call.text;
    }
    EXPECT_EQ(CountOf(kText), 3 * 5 * 20);

    // Nothing pending: a new text starts at the corner again.
    Clear(kTextWindowScreen);
    EXPECT_FALSE(window.DrawStringChars(cMString("W"), 0, 5));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{104, 102, 124, 122}));
}

// A text drawn out shorter than the one before clears the places it no
// longer uses in the window's background, once its last character is
// drawn; a longer one clears nothing. Drawing the window drops what was
// pending: the next text starts at the corner at once.
TEST_F(TextWindow, AShorterTextClearsThePlacesItNoLongerUses)
{
    cGTextWindow window(Attributes(100, 100, 200, 40), Style(), 0);
    window.SetTextOffset(4, 2, 0);
    EXPECT_FALSE(window.DrawStringChars(cMString("000"), 0, 3));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{104, 102, 128, 122}));

    Clear(kTextWindowScreen);
    EXPECT_FALSE(window.DrawStringChars(cMString("0"), 0, 1));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{104, 102, 112, 122}));
    EXPECT_EQ(BoxOf(kBackground), (sTextWindowBox{105, 102, 128, 122}));
    // The ring's inside (its paper) and the two places after it.
    EXPECT_EQ(CountOf(kBackground), 6 * 18 + 16 * 20);

    Clear(kTextWindowScreen);
    EXPECT_TRUE(window.DrawStringChars(cMString("00"), 0, 1));
    EXPECT_FALSE(window.DrawStringChars(cMString("W"), 0, 1));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{104, 102, 120, 122}));
    EXPECT_EQ(CountOf(kBackground), 2 * 6 * 18);

    EXPECT_TRUE(window.DrawStringChars(cMString("000"), 0, 1));
    Clear(kTextWindowScreen);
    window.Draw(false);
    EXPECT_FALSE(window.DrawStringChars(cMString("i"), 0, 1));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{104, 102, 109, 122}));
}

// A step-wise text whose characters would put back the pixels their cells
// hold draws nothing (the screen is not marked drawn, so no copy follows);
// a character that changed, a cell drawn over since, or another look is
// drawn. The row ends as drawing every character leaves it: "0W0" shows the
// two rings and what they leave of the wide W (8 + 4 of its 20 columns).
TEST_F(TextWindow, StepwiseTextsLeaveCellsThatWouldNotChange)
{
    const Colour junk = 0xff3f3f00;
    const Colour otherText = 0xff003f3f;
    constexpr int kRing = 2 * 8 + 18 * 2;
    struct sCase {
        const char* name;
        const char* text;
        bool junkOverTheFirstCell;
        Colour textColour;
        bool drawn;
        int inkPixels;  // of the text colour afterwards
        int right;      // of the ink
    } cases[] = {
        {"the same text", "0W0", false, kText, false, 2 * kRing + 12 * 20, 132},
        // The i's cell is 5 wide: the W's columns up to the next ring stay,
        // those beyond the last ring are cleared.
        {"one character changed", "0i0", false, kText, true, 2 * kRing + 5 * 20 + 3 * 20, 128},
        {"a cell drawn over", "0W0", true, kText, true, 2 * kRing + 12 * 20, 132},
        {"another look", "0W0", false, otherText, true, 2 * kRing + 12 * 20, 132},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(kTextWindowScreen);
        cGTextWindow window(Attributes(100, 100, 200, 40), Style(), 0);
        window.SetTextOffset(4, 2, 0);
        EXPECT_FALSE(window.DrawStringChars(cMString("0W0"), 0, 3));
        if (c.junkOverTheFirstCell)
            DrawLine({104, 110}, {8, 1}, junk);
        window.SetTextColour(c.textColour);
        cScreenBuffer::TakeDrawn();
        EXPECT_TRUE(window.DrawStringChars(cMString(c.text), 0, 2));
        EXPECT_FALSE(window.DrawStringChars(cMString(c.text), 0, 2));
        EXPECT_EQ(cScreenBuffer::TakeDrawn(), c.drawn);
        EXPECT_EQ(CountOf(c.textColour), c.inkPixels);
        EXPECT_EQ(BoxOf(c.textColour), (sTextWindowBox{104, 102, c.right, 122}));
        EXPECT_EQ(CountOf(junk), 0);
    }
}

TEST_F(TextWindow, RedrawingClearsTheTextAreaOfTheCurrentLook)
{
    const Colour junk = 0xff3f3f00;
    cGTextWindow window(Attributes(100, 100, 200, 40), Style(), TEXT_W);
    struct sCase {
        const char* name;
        bool pressedDraw;
        Colour background;
        bool hidden;
        Colour inside;  // what a junk pixel inside the text area becomes
        bool result;
    } cases[] = {
        {"normal", false, kBackground, false, kBackground, true},
        {"pressed", true, kBackground, false, kPressedBackground, true},
        {"no fill", false, 0, false, junk, true},
        {"hidden", false, kBackground, true, junk, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.Show();
        window.SetBackgroundColour(kBackground);
        window.Draw(c.pressedDraw);
        window.SetBackgroundColour(c.background);
        if (c.hidden)
            window.Hide();
        DrawLine({100, 130}, {200, 1}, junk);
        EXPECT_EQ(window.RedrawText(c.pressedDraw), c.result);
        EXPECT_EQ(Pixel(103, 130), c.inside);
        EXPECT_EQ(Pixel(296, 130), c.inside);
        EXPECT_EQ(Pixel(102, 130), junk) << "the margin stays";
        EXPECT_EQ(Pixel(297, 130), junk) << "the margin stays";
    }
}

// A redraw that would put back the pixels the window holds draws nothing;
// new texts, a window drawn over since, another look, or a text that may
// reach outside the window are drawn again.
TEST_F(TextWindow, RedrawingTheSameTextsAgainDrawsNothing)
{
    const Colour junk = 0xff3f3f00;
    struct sCase {
        const char* name;
        const char* after;
        bool junkInside;
        Colour background;
        int yOffset;
        bool drawn;
        int inkPixels;
    } cases[] = {
        {"the same text", "ii", false, kBackground, 0, false, 2 * 5 * 20},
        {"a new text", "W", false, kBackground, 0, true, 20 * 20},
        {"drawn over", "ii", true, kBackground, 0, true, 2 * 5 * 20},
        {"another background", "ii", false, kPressedBackground, 0, true, 2 * 5 * 20},
        {"a text that may reach below", "ii", false, kBackground, 30, true, 2 * 5 * 20},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(kTextWindowScreen);
        cGTextWindow window(Attributes(100, 100, 200, 40), Style(), 0);
        window.SetTextOffset(0, c.yOffset, 0);
        AttachTextFunctor(window, &owner, &cTextWindowOwner::Pressed);
        owner.text = "ii";
        EXPECT_TRUE(window.RedrawText(false));
        if (c.junkInside)
            DrawLine({150, 130}, {10, 1}, junk);
        window.SetBackgroundColour(c.background);
        owner.text = c.after;
        cScreenBuffer::TakeDrawn();
        EXPECT_TRUE(window.RedrawText(false));
        EXPECT_EQ(cScreenBuffer::TakeDrawn(), c.drawn);
        EXPECT_EQ(CountOf(junk), 0);
        EXPECT_EQ(Pixel(150, 130), c.background);
        EXPECT_EQ(CountOf(kText), c.inkPixels);
    }
}

TEST_F(TextWindow, CopiesCloneTheFunctorsAndKeepTheirMessages)
{
    cGTextWindow source(Attributes(100, 100, 200, 40), Style(), TEXT_W);
    AttachTextFunctor(source, &owner, &cTextWindowOwner::Pressed);
    cGTextWindow target(Attributes(300, 300, 100, 40), Style(), TEXT_O);
    target.TextSlots().slots[0].message.SetParam("own");
    target = source;
    EXPECT_EQ(target.TextSlots().slots[0].message.GetParam(), "own");
    ASSERT_NE(target.TextSlots().slots[0].functor, nullptr);
    EXPECT_NE(target.TextSlots().slots[0].functor, source.TextSlots().slots[0].functor);

    // The source's functor dropped, the copy still calls the owner.
    source.SetText(TEXT_W);
    owner.text = "i";
    EXPECT_TRUE(target.Draw(false));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{100, 100, 105, 120}));

    cGTextWindow constructed(target);
    EXPECT_NE(constructed.TextSlots().slots[0].functor, nullptr);
    EXPECT_EQ(constructed.GetGeometry().x, 100);
}

TEST_F(IconWindow, ThePictureLiesBesideTheTextOrInTheMiddle)
{
    // Picture 11 is 17 x 17; picture 119 none. A picture larger than the
    // window is centred on it too, and only its part in the window drawn.
    struct sCase {
        const char* name;
        int w, h;
        TextId text;
        IconId icon;
        int x, y;  // of the picture
    } cases[] = {
        {"with a text", 200, 40, TEXT_W, 11, 106, 111},
        {"without a text", 200, 40, 0, 11, 191, 111},
        {"narrower than the picture", 10, 40, 0, 11, 96, 111},
        {"lower than the picture", 200, 12, 0, 11, 191, 97},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(kTextWindowScreen);
        cGIconWindow window(Attributes(100, 100, c.w, c.h), c.icon, kNoIcon, Style(), c.text);
        EXPECT_TRUE(window.Draw(false));
        const cXpmImage& image = window.GetImage();
        ASSERT_TRUE(image.IsLoaded());
        ASSERT_EQ(image.GetWidth(), 17);
        const std::set<std::pair<int, int>> inside = Rectangle(100, 100, c.w, c.h);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x) {
                const Colour pixel = image.GetPixels()[y * 17 + x];
                const int sx = c.x + x, sy = c.y + y;
                ASSERT_EQ(Pixel(sx, sy), !inside.count({sx, sy}) ? kTextWindowScreen
                                         : pixel.alpha          ? pixel
                                                                : BackgroundPixel(sx, sy))
                    << x << ", " << y;
            }
        for (const auto& drawn : PixelsNot(kTextWindowScreen))
            ASSERT_EQ(inside.count(drawn), 1u) << drawn.first << ", " << drawn.second;
    }
    // The text lies under the picture, whose clear pixels show the saved
    // background.
    Clear(kTextWindowScreen);
    cGIconWindow window(Attributes(100, 100, 200, 40), 12, kNoIcon, Style(), TEXT_W);
    EXPECT_TRUE(window.Draw(false));
    EXPECT_EQ(Pixel(119, 101), kText);
    const Colour dot = window.GetImage().GetPixels()[6 * 12 + 6];
    ASSERT_NE(dot.alpha, 0);
    EXPECT_EQ(Pixel(112, 120), dot) << "the dot of picture 12";
    EXPECT_EQ(Pixel(106, 114), kBackground) << "a clear corner of picture 12";
}

TEST_F(IconWindow, APictureLargerThanItsWindowLeavesTheScreenAroundIt)
{
    // Picture 93 is 110 x 110. The back buffer holds a pattern the
    // background buffer lacks, so a clear pixel of the picture written
    // outside the window would show too.
    std::vector<Colour> pattern(800 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            pattern[static_cast<size_t>(y * 800 + x)] = Colour(0xff000000u | static_cast<uint32_t>((x * 7 + y * 13) % 61 + 1));
    struct sCase {
        const char* name;
        Geometry window;
        bool frame;
        int left, top;  // of the picture: centred, halves rounded down
    } cases[] = {
        {"framed, narrow and low", {300, 200, 61, 40}, true, 275, 165},
        {"frameless, narrow and low", {300, 200, 61, 40}, false, 275, 165},
        {"higher than the picture", {300, 100, 30, 200}, true, 260, 145},
        {"frameless, past the screen's corner", {780, 450, 40, 40}, false, 745, 415},
        {"in the screen's first corner", {0, 0, 20, 30}, true, -45, -40},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(kTextWindowScreen);
        BlitTransparent({0, 0}, {800, 480}, pattern.data());
        const Geometry& g = c.window;
        cGIconWindow window(Attributes(g.x, g.y, g.width, g.height), 93, kNoIcon, Style());
        window.SetFrame(c.frame);
        EXPECT_TRUE(window.Draw(false));
        const cXpmImage& image = window.GetImage();
        ASSERT_EQ(image.GetWidth(), 110);
        ASSERT_EQ(image.GetHeight(), 110);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) {
                const bool inside = x >= g.x && x < g.x + g.width && y >= g.y && y < g.y + g.height;
                if (!inside) {
                    ASSERT_EQ(Pixel(x, y), pattern[static_cast<size_t>(y * 800 + x)]) << "outside at " << x << ", " << y;
                    continue;
                }
                const int px = x - c.left, py = y - c.top;
                const bool onPicture = px >= 0 && px < 110 && py >= 0 && py < 110;
                const Colour picture = onPicture ? image.GetPixels()[py * 110 + px] : Colour(0);
                const Colour under = c.frame ? kBackground : kTextWindowScreen;
                ASSERT_EQ(Pixel(x, y), onPicture && picture.alpha ? picture : onPicture ? BackgroundPixel(x, y)
                                       : c.frame                      ? under
                                                                      : pattern[static_cast<size_t>(y * 800 + x)])
                    << "inside at " << x << ", " << y;
            }
    }
}

TEST_F(IconWindow, NoPictureDrawsTheWindowAndItsText)
{
    cGIconWindow plain(Attributes(100, 100, 200, 40, 1), kNoIcon, kNoIcon, Style());
    EXPECT_TRUE(plain.Draw(false));
    EXPECT_EQ(PixelsNot(kTextWindowScreen), Rectangle(100, 100, 200, 40));
    EXPECT_EQ(CountOf(kOutline), 2 * 200 + 2 * 38);
    EXPECT_FALSE(plain.GetImage().IsLoaded());

    Clear(kTextWindowScreen);
    cGIconWindow labelled(Attributes(100, 100, 200, 40), kNoIcon, kNoIcon, Style(), TEXT_W);
    EXPECT_TRUE(labelled.Draw(false));
    EXPECT_EQ(BoxOf(kText), (sTextWindowBox{100, 100, 120, 120}));
    AttachTextFunctor(labelled, &owner, &cTextWindowOwner::Pressed);
    owner.text = "";
    EXPECT_FALSE(labelled.Draw(false)) << "the texts' result";
}

TEST_F(IconWindow, PicturesFollowTheLook)
{
    cGIconWindow window(Attributes(100, 100, 40, 40), 11, 12, Style());
    window.Draw(false);
    const Colour* decoded = window.GetImage().GetPixels();
    EXPECT_EQ(window.GetImage().GetIconId(), 11);
    window.Draw(false);
    EXPECT_EQ(window.GetImage().GetPixels(), decoded) << "decoded once";
    window.Draw(true);
    EXPECT_EQ(window.GetImage().GetIconId(), 12);

    // No pressed picture: the picture in both looks.
    window.SetIcon(5, kNoIcon);
    EXPECT_EQ(window.GetPressedIcon(), 5);
    Clear(kTextWindowScreen);
    EXPECT_TRUE(window.Draw(true));
    EXPECT_EQ(window.GetImage().GetIconId(), 5);
    EXPECT_EQ(Pixel(119, 119), Colour(0xff000000));
    EXPECT_EQ(Pixel(120, 119), kPressedBackground);
}

TEST_F(IconWindow, HiddenOrFramelessWindowsLeaveTheScreen)
{
    cGIconWindow window(Attributes(100, 100, 40, 40, 1), 11, kNoIcon, Style());
    window.Hide();
    EXPECT_FALSE(window.Draw(false));
    EXPECT_TRUE(PixelsNot(kTextWindowScreen).empty());

    window.Show();
    window.SetFrame(false);
    EXPECT_TRUE(window.Draw(false));
    EXPECT_EQ(CountOf(kBackground) + CountOf(kOutline), 0);
    EXPECT_FALSE(PixelsNot(kTextWindowScreen).empty());

    // No colour source is ever attached: nothing to refresh.
    Clear(kTextWindowScreen);
    EXPECT_FALSE(window.RefreshColour());
    EXPECT_TRUE(PixelsNot(kTextWindowScreen).empty());

    EXPECT_TRUE(window.Configure(Attributes(10, 10, 40, 40, 1), 12, kNoIcon, Style(), TEXT_W));
    EXPECT_TRUE(window.HasFrame());
    EXPECT_EQ(window.GetIcon(), 12);
    EXPECT_EQ(window.GetTextId(), TEXT_W);
}

TEST_F(IconWindow, CopiesDecodeTheirPictureAgain)
{
    cGIconWindow window(Attributes(100, 100, 40, 40), 11, 12, Style());
    window.SetFrame(false);
    window.Draw(false);
    const cGIconWindow copy(window);
    EXPECT_EQ(copy.GetImage().GetIconId(), 11);
    EXPECT_TRUE(copy.GetImage().IsLoaded());
    EXPECT_NE(copy.GetImage().GetPixels(), window.GetImage().GetPixels());
    EXPECT_EQ(copy.GetPressedIcon(), 12);
    EXPECT_FALSE(copy.HasFrame());
}
