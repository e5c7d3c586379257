// The icon decoder on tiny images of its own and on the compiled-in table:
// values lines, colour lines and their alpha rules, pixel codes, copies,
// drawing over the saved background, and the generated table's rows.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gui/raster.h"
#include "gui/xpm-image.h"
#include "support/screen-test.h"

namespace {

// A fixture image: the lines, decoded through the table's own entry.
struct sImage {
    // The strings are not owned, and Source() points into this vector, so the fixture has to
    // outlive the use of its source.
    std::vector<const char*> lines;
    // Nonzero turns on the alpha rule for dark colours that ColourLinesGiveScreenColoursAndAlpha
    // checks.
    int darkTransparent = 0;

    sXpmSource Source() const { return {lines.data(), static_cast<int32_t>(lines.size()), darkTransparent}; }
};

class XpmImage : public cScreenTest {
protected:
    // Returns a copy, which stays valid when the image goes. An unloaded image gives an empty
    // vector, because its pointer may be null or still lead to the pixels of an earlier load.
    static std::vector<Colour> Pixels(const cXpmImage& image)
    {
        if (!image.IsLoaded())
            return {};
        const Colour* pixels = image.GetPixels();
        return std::vector<Colour>(pixels, pixels + image.GetWidth() * image.GetHeight());
    }

    std::vector<Colour> Decode(const sImage& fixture)
    {
        cXpmImage image;
        // The id is only a label kept with the image: 7 has nothing to do with the fixture's
        // lines. The answer of 1 does not prove a loaded image either, so Pixels asks IsLoaded
        // itself.
        EXPECT_EQ(image.LoadXpm(fixture.Source(), 7), 1);
        EXPECT_EQ(image.GetIconId(), 7);
        return Pixels(image);
    }
};

// The Part's sizes of the table's rows, and its dark-transparent rows.
struct sSize {
    int width, height;
};
// Indexed by icon id. A row too many does not compile, while a missing one becomes {0, 0} and
// fails the size check of TheTableHoldsTheListedPictures.
const sSize kIconSizes[kIconCount] = {
    {198, 72}, {259, 33}, {26, 24}, {21, 24}, {17, 26}, {1, 1},   {40, 40}, {28, 28}, {28, 28}, {32, 32},
    {32, 32},  {17, 17},  {12, 12}, {24, 24}, {25, 22}, {36, 30}, {48, 41}, {36, 31}, {21, 24}, {49, 27},
    {34, 19},  {48, 48},  {32, 32}, {32, 32}, {58, 58}, {32, 32}, {32, 32}, {55, 58}, {40, 58}, {32, 25},
    {24, 24},  {27, 23},  {27, 23}, {48, 48}, {32, 32}, {64, 64}, {64, 64}, {55, 32}, {55, 32}, {32, 32},
    {58, 58},  {32, 32},  {12, 20}, {53, 54}, {48, 48}, {32, 32}, {43, 38}, {43, 38}, {240, 32}, {240, 32},
    {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32},
    {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32}, {240, 32},
    {78, 36},  {36, 17},  {48, 32}, {58, 58}, {32, 32}, {58, 58}, {32, 32}, {58, 58}, {32, 32}, {53, 54},
    {62, 62},  {58, 58},  {32, 32}, {16, 14}, {48, 48}, {32, 32}, {25, 22}, {32, 32}, {30, 30}, {58, 58},
    {32, 32},  {52, 38},  {32, 24}, {110, 110}, {62, 62}, {70, 70}, {1, 1}, {39, 20}, {39, 19}, {39, 19},
    {39, 26},  {39, 25},  {39, 23}, {39, 26}, {39, 25}, {39, 25}, {39, 26}, {39, 28}, {26, 26}, {35, 26},
    {35, 26},  {39, 24},  {39, 26}, {39, 24}, {39, 26}, {39, 19}, {39, 25}, {39, 26}, {39, 25}, {1, 1},
};
// Ids not listed here must have the flag 0 in the table, so both directions are checked.
const std::set<int> kDarkTransparentRows = {2,  3,  4,  13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                            27, 28, 29, 30, 33, 34, 35, 36, 37, 38, 39, 40, 41, 44, 45,
                                            73, 74, 75, 76, 77, 78, 81, 82, 84, 85, 88, 89, 91, 94, 95};

} // namespace

TEST(XpmValues, ParseTakesTheIntegersBetweenTheBlanks)
{
    struct sCase {
        const char* text;
        // Values the text does not supply are expected as 0. Letters before a number are skipped,
        // and after a number reading resumes at the next blank, so "10-20 30 1" loses the -20 and
        // gives 10, 30, 1, 0.
        int values[4];
    } cases[] = {
        {"w10 h20 30 1", {10, 20, 30, 1}},
        {"    26    26       16            1", {26, 26, 16, 1}},
        {"-3 +4 x5 7", {-3, 4, 5, 7}},
        {"10-20 30 1", {10, 30, 1, 0}},  // the text goes on at the blank after the first digit
        {"8 9", {8, 9, 0, 0}},
        {"no numbers", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const sCase& c : cases) {
        // Filled with -1 so that an expected 0 proves the parser wrote it.
        int values[4] = {-1, -1, -1, -1};
        ParseXpmValues(4, c.text, values);
        EXPECT_EQ(std::vector<int>(values, values + 4), std::vector<int>(c.values, c.values + 4)) << c.text;
    }
}

TEST_F(XpmImage, ValuesLinesGiveTheSizes)
{
    struct sCase {
        const char* values;
        // Expected results, not always the line's own numbers: six characters a pixel are cut to
        // four.
        int width, height, colours, charsPerPixel;
    } cases[] = {
        {"    26    26       16            1", 26, 26, 16, 1},
        {"2 1 1 6", 2, 1, 1, 4},
        {"3 2 1 2", 3, 2, 1, 2},
    };
    for (const sCase& c : cases) {
        // One colour line and no pixel rows at all, yet the image counts as loaded, and the first
        // case still reports 16 colours: sizes and counts come from the values line alone.
        const sImage fixture{{c.values, "abcdef c #FC0000"}};
        cXpmImage image;
        image.LoadXpm(fixture.Source(), 3);
        EXPECT_TRUE(image.IsLoaded()) << c.values;
        EXPECT_EQ(image.GetWidth(), c.width) << c.values;
        EXPECT_EQ(image.GetHeight(), c.height) << c.values;
        EXPECT_EQ(image.GetColourCount(), c.colours) << c.values;
        EXPECT_EQ(image.GetCharsPerPixel(), c.charsPerPixel) << c.values;
    }
}

TEST_F(XpmImage, ColourLinesGiveScreenColoursAndAlpha)
{
    struct sCase {
        const char* line;
        int darkTransparent;
        // Channels drop from 8 to 6 bits by a division by 4: FC is 252 / 4 = 63 = 3f, 80 gives 20
        // and 40 gives 10. Without the flag the alpha is ff. With it the alpha is the largest
        // channel, and below 8 it becomes 0: 1F is 31 / 4 = 7, transparent, while 20 is 32 / 4 =
        // 8, kept.
        Colour pixel;
        // The exact text reported for a line that cannot be read, or null where no report may
        // appear.
        const char* report;
    } cases[] = {
        {"a c #FC8040", 0, 0xff3f2010, nullptr},
        {"a\tc #ffffff", 0, 0xff3f3f3f, nullptr},
        {"a c #000000", 0, 0xff000000, nullptr},  // opaque black without the flag
        {"a c #1F1F1F", 1, 0x00070707, nullptr},  // 6-bit channels of 7: transparent
        {"a c #202020", 1, 0x08080808, nullptr},  // 8: alpha 8, drawn
        {"a c #1F0040", 1, 0x10070010, nullptr},  // the largest channel is the alpha
        {"a c None", 0, 0x00000000, nullptr},
        {"a c None", 1, 0x00000000, nullptr},
        {"a c red", 0, 0x00000000, "xpm parse error:a c red\n"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.line);
        // A single pixel of the code "a", so the decoded image is just the converted colour.
        EXPECT_EQ(Decode({{"1 1 1 1", c.line, "a"}, c.darkTransparent}), std::vector<Colour>{c.pixel});
        const std::vector<std::string> reports = TakeReports();
        EXPECT_EQ(reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    }
}

TEST_F(XpmImage, PixelsTakeTheFirstColourWhoseCodeMatches)
{
    // A pixel without a matching code holds 0, the same value that the colour None gives, so it is
    // transparent.
    const Colour red = 0xff3f0000, green = 0xff003f00, none = 0;
    struct sCase {
        const char* name;
        // In XPM order: the values line (width, height, colours, characters a pixel), the colour
        // lines, then the rows. A blank can belong to a code: "aba ab" at two characters a pixel
        // is "ab", "a ", "ab".
        std::vector<const char*> lines;
        std::vector<Colour> pixels;
    } cases[] = {
        {"codes of two characters", {"3 1 2 2", "ab c #FC0000", "a  c #00FC00", "aba ab"}, {red, green, red}},
        {"the first of two equal codes", {"1 1 2 1", "a c #FC0000", "a c #00FC00", "a"}, {red}},
        {"a code no line defines", {"2 1 1 1", "a c #FC0000", "ab"}, {red, none}},
        {"a bad colour line, and decoding goes on", {"2 1 2 1", "a c red", "b c #FC0000", "ab"}, {none, red}},
        {"six characters a pixel count as four", {"2 1 1 6", "abcdef c #00FC00", "abcdabcd"}, {green, green}},
        {"a row shorter than the image", {"3 1 1 1", "a c #FC0000", "a"}, {red, none, none}},
        {"a row ending inside a pixel's code", {"2 1 1 2", "ab c #FC0000", "aba"}, {red, none}},
        {"rows the image lacks", {"2 2 1 1", "a c #FC0000", "aa"}, {red, red, none, none}},
    };
    // darkTransparent keeps its default of 0, so the colours here come out opaque.
    for (const sCase& c : cases)
        EXPECT_EQ(Decode({c.lines}), c.pixels) << c.name;
}

TEST_F(XpmImage, AnImageThatCannotBeHadStaysUnloaded)
{
    cXpmImage image;
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_EQ(image.GetIconId(), kNoIcon);
    // A real icon comes first, so that there are old pixels for the failed loads to keep or drop.
    ASSERT_EQ(image.LoadXpmIcon(24), 1);
    ASSERT_TRUE(image.IsLoaded());
    const Colour* pixels = image.GetPixels();

    // No colour table: the old pixels stay, the image is not loaded.
    const sImage noColours{{"5 5 -1 1"}};
    // LoadXpm answers 1 even though nothing usable was decoded; IsLoaded is the test that counts.
    EXPECT_EQ(image.LoadXpm(noColours.Source(), 24), 1);
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_EQ(image.GetPixels(), pixels);
    // The old pixels are still there, but DrawAt goes by the loaded state and refuses.
    EXPECT_EQ(image.DrawAt(10, 10), 0);

    // No pixels.
    const sImage noPixels{{"-1 5 1 1", "a c #FC0000"}};
    EXPECT_EQ(image.LoadXpm(noPixels.Source(), 24), 1);
    EXPECT_FALSE(image.IsLoaded());
    // Unlike a missing colour table, a negative width gives up the old buffer as well.
    EXPECT_EQ(image.GetPixels(), nullptr);

    Clear(0xff000000);
    EXPECT_EQ(image.DrawAt(10, 10), 0);
    EXPECT_TRUE(PixelsNot(0xff000000).empty());
}

TEST_F(XpmImage, CopiesDecodeTheirIconAgain)
{
    cXpmImage original;
    original.LoadXpmIcon(24);
    const std::vector<Colour> pixels24 = Pixels(original);
    // 58 by 58 is icon 24's entry in kIconSizes, 3364 pixels.
    ASSERT_EQ(pixels24.size(), 58u * 58u);

    cXpmImage copy(original);
    EXPECT_EQ(copy.GetIconId(), 24);
    // Different addresses with equal contents: the copy has its own pixel and colour buffers.
    EXPECT_NE(copy.GetPixels(), original.GetPixels());
    EXPECT_NE(copy.GetColours(), original.GetColours());
    EXPECT_EQ(Pixels(copy), pixels24);

    cXpmImage assigned;
    // Holds a 1 by 1 icon first, so the assignment has to replace a loaded image of another size.
    assigned.LoadXpmIcon(5);
    assigned = original;
    EXPECT_EQ(assigned.GetIconId(), 24);
    EXPECT_NE(assigned.GetPixels(), original.GetPixels());
    EXPECT_EQ(Pixels(assigned), pixels24);

    // An image assigned to itself keeps its buffers.
    const Colour* before = original.GetPixels();
    cXpmImage& same = original;
    // Source and target are one object here; releasing the target's buffers first would destroy
    // what is to be copied.
    original = same;
    EXPECT_EQ(original.GetPixels(), before);
    EXPECT_EQ(Pixels(original), pixels24);
}

TEST_F(XpmImage, TransparentPixelsShowTheSavedBackground)
{
    const Colour background = 0xff101820;
    // With shade and step 0 this is one plain colour, and it goes to the saved background too. The
    // green pixels set next make the two layers differ.
    FillGradient({0, 0}, {800, 480}, background, 0, 0);
    // Drawn over the background fill into the back buffer only.
    SetPixel({10, 10}, 0xff003f00);
    SetPixel({11, 10}, 0xff003f00);
    SetPixel({12, 10}, 0xff003f00);

    // The flag is 1, so FC0000 gets its largest channel, 3f, as alpha, and 101010 falls to 16 / 4
    // = 4, below 8, and is transparent.
    const sImage fixture{{"3 1 3 1", "a c None", "b c #FC0000", "c c #101010", "abc"}, 1};
    cXpmImage image;
    image.LoadXpm(fixture.Source(), 0);
    EXPECT_EQ(image.DrawAt(10, 10), 1);
    // The green is gone: a transparent pixel is written from the saved background instead of being
    // skipped.
    EXPECT_EQ(Pixel(10, 10), background);
    // Stored as decoded, alpha included, not blended with what was there.
    EXPECT_EQ(Pixel(11, 10), Colour(0x3f3f0000));
    EXPECT_EQ(Pixel(12, 10), background);  // near-black of a dark-transparent image
    // Drawing an icon leaves the saved background alone, so a later icon at this place still finds
    // it.
    EXPECT_EQ(BackgroundPixel(11, 10), background);
}

TEST_F(XpmImage, TheTableHoldsTheListedPictures)
{
    int oneCharacter = 0, twoCharacters = 0;
    for (IconId id = 0; id < kIconCount; ++id) {
        SCOPED_TRACE(testing::Message() << "icon " << id);
        cXpmImage image;
        ASSERT_EQ(image.LoadXpmIcon(id), 1);
        ASSERT_TRUE(image.IsLoaded());
        EXPECT_EQ(image.GetWidth(), kIconSizes[id].width);
        EXPECT_EQ(image.GetHeight(), kIconSizes[id].height);
        EXPECT_EQ(IconTable[id].darkTransparent, kDarkTransparentRows.count(id) ? 1 : 0);
        // One values line, a line for each colour and a line for each row, with nothing left over.
        EXPECT_EQ(IconTable[id].lineCount, 1 + image.GetColourCount() + image.GetHeight());
        oneCharacter += image.GetCharsPerPixel() == 1;
        twoCharacters += image.GetCharsPerPixel() == 2;
        // More colours than one character names take two.
        if (image.GetColourCount() > 92) {
            EXPECT_EQ(image.GetCharsPerPixel(), 2);
        }
        // Every colour line is read and every pixel names one of them.
        std::set<std::string> codes;
        for (int k = 0; k < image.GetColourCount(); ++k)
            codes.insert(image.GetColours()[k].code);
        // Equal codes would collapse in the set, so equal sizes mean that each colour has a code
        // of its own.
        EXPECT_EQ(codes.size(), static_cast<size_t>(image.GetColourCount()));
        const size_t cpp = static_cast<size_t>(image.GetCharsPerPixel());
        for (int y = 0; y < image.GetHeight(); ++y) {
            // Rows follow the values line and the colour lines, hence the offset of 1 plus the
            // colour count.
            const std::string row = IconTable[id].lines[1 + image.GetColourCount() + y];
            // The exact length also ensures that the steps of cpp below end on the row's end,
            // never inside a code.
            ASSERT_EQ(row.size(), static_cast<size_t>(image.GetWidth()) * cpp);
            for (size_t at = 0; at < row.size(); at += cpp)
                ASSERT_EQ(codes.count(row.substr(at, cpp)), 1u) << "row " << y << " at " << at;
        }
    }
    // 79 + 41 = 120, the length of kIconSizes: the table has no picture with another code width.
    EXPECT_EQ(oneCharacter, 79);
    EXPECT_EQ(twoCharacters, 41);
    // Not one of the table's colour lines may have caused a parse report.
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(XpmImage, PicturesWithARoleShowIt)
{
    auto decoded = [](IconId id) {
        cXpmImage image;
        image.LoadXpmIcon(id);
        return image;
    };
    // A black pixel, a white one, and no icon.
    EXPECT_EQ(Pixels(decoded(5)), std::vector<Colour>{0xff000000});
    // White is 3f in each channel, the largest 6-bit value.
    EXPECT_EQ(Pixels(decoded(96)), std::vector<Colour>{0xff3f3f3f});
    EXPECT_EQ(Pixels(decoded(119)), std::vector<Colour>{0x00000000});

    // The page bar's arrows point opposite ways: each is the other upside down.
    const cXpmImage down = decoded(14), up = decoded(86);
    // The row comparison below uses one width for both images, so it must not run if they differ.
    ASSERT_EQ(down.GetWidth(), up.GetWidth());
    const int w = down.GetWidth(), h = down.GetHeight();
    // Row y of one is compared with row h - 1 - y of the other; with 22 rows, row 0 meets row 21.
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(std::memcmp(down.GetPixels() + y * w, up.GetPixels() + (h - 1 - y) * w, w * sizeof(Colour)), 0);
    // The arrow down is widest above its tip.
    auto opaqueIn = [](const cXpmImage& image, int y) {
        int count = 0;
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetPixels()[y * image.GetWidth() + x].alpha != 0;
        return count;
    };
    // With 22 rows this compares row 11 with row 19, close to the tip.
    EXPECT_GT(opaqueIn(down, h / 2), opaqueIn(down, h - 3));

    // The current page a dot, another page a smaller dot; the target's centre is drawn.
    auto centre = [](const cXpmImage& image) {
        // Integer halves give the middle pixel: for icon 11, 17 by 17, that is 8 * 17 + 8 = 144 of
        // 0 to 288.
        return image.GetPixels()[image.GetHeight() / 2 * image.GetWidth() + image.GetWidth() / 2];
    };
    EXPECT_NE(centre(decoded(11)).alpha, 0);
    EXPECT_NE(centre(decoded(12)).alpha, 0);
    EXPECT_NE(centre(decoded(80)).alpha, 0);

    // Flags are opaque stripes.
    for (IconId flag = 97; flag <= 118; ++flag) {
        std::set<uint32_t> colours;
        for (const Colour& pixel : Pixels(decoded(flag))) {
            EXPECT_NE(pixel.alpha, 0) << "flag " << flag;
            colours.insert(pixel.Value());
        }
        // Also catches a flag that did not load: it has no pixels, so the loop above would check
        // nothing and the set would stay empty.
        EXPECT_GE(colours.size(), 3u) << "flag " << flag;
    }
}
