// Fonts: loading and releasing, measuring, and glyph decoding on small
// hand-made font files (and the missing-glyph block where a font or a
// glyph cannot be read).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gui/gfont.h"
#include "gui/gtext.h"
#include "support/font-files.h"
#include "support/screen-test.h"

namespace {

constexpr Colour kInk = 0xffffffff;
const std::string kBlockRow = "#..#.##.#..#";

// Font 3 of the decoding tests: cells of 20 rows, 4 of them below the baseline.
constexpr int kFont = 3;
constexpr int kLineHeight = 20;
constexpr int kCellBottom = -4;
constexpr int kMaxWidth = 30;

class Font : public cScreenTest {
protected:
    size_t CountReports(const std::string& part)
    {
        const std::vector<std::string> reports = TakeReports();
        return static_cast<size_t>(std::count_if(reports.begin(), reports.end(), [&part](const std::string& report) {
            return report.find(part) != std::string::npos;
        }));
    }

    // A cell of the given size, blank but for the rows listed.
    static std::vector<std::string> Cell(int width, int height, const std::map<int, std::string>& rows)
    {
        std::vector<std::string> cell(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
        for (const auto& row : rows)
            cell[static_cast<size_t>(row.first)] = row.second;
        return cell;
    }

    // The block from the cell's top-left corner, cut to the cell.
    static std::vector<std::string> Block(int width, int height)
    {
        std::vector<std::string> cell;
        for (int row = 0; row < height; ++row) {
            std::string text = row < kMissingGlyphHeight ? kBlockRow : "";
            text.resize(static_cast<size_t>(width), '.');
            cell.push_back(text);
        }
        return cell;
    }
};

} // namespace

TEST_F(Font, WithoutTheFolderEveryCharacterIsTheBlock)
{
    cGFont font;
    EXPECT_EQ(CountReports("fontfile"), 30u);
    for (int index : {0, 7, 21, 28, 29}) {
        font.SetFont(index);
        EXPECT_FALSE(cGFont::IsLoaded(index));
        EXPECT_EQ(font.GetLineHeight(), 24) << index;
        EXPECT_EQ(font.GetMaxCharWidth(), 12) << index;
        for (uint32_t code : {0x41u, 0x4E2Du, 0x10041u})
            EXPECT_EQ(font.GetCharWidth(code), 12) << index << " " << code;
        EXPECT_EQ(CellRows(font.RenderGlyph('A'), 12, 24, kInk), Block(12, 24)) << index;
        EXPECT_EQ(CountReports("default glyph 2 "), 1u);
    }
    EXPECT_EQ(font.GetStringWidth(cMString("a\nb")), 36);
}

TEST_F(Font, AMissingFileLeavesOnlyThatFontUnloaded)
{
    LinkGeneratedFonts({5});
    cGFont font;
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Could not find fonts/dv18b.mff fontfile\n");
    for (int index = 0; index < kFontCount; ++index)
        EXPECT_EQ(cGFont::IsLoaded(index), index != 5) << index;
}

TEST_F(Font, TheFirstObjectLoadsTheFontsAndTheLastFreesThem)
{
    LinkGeneratedFonts();
    {
        CGText renderer;
        EXPECT_TRUE(cGFont::IsLoaded(0));
        {
            const CGText copy(renderer);
            cGFont assigned;
            assigned = copy.GetFontObject();
            EXPECT_EQ(assigned.GetFont(), 7);
        }
        EXPECT_TRUE(cGFont::IsLoaded(0));
    }
    EXPECT_FALSE(cGFont::IsLoaded(0));
}

TEST_F(Font, TheLoadedCopyReportsTheGlyphsOwnCell)
{
    LinkGeneratedFonts();
    // Line height reported against the file's: fonts with blank rows cut
    // off their cell, and the CJK fonts with two rows added above.
    const std::map<int, int> change = {{1, -12}, {2, -10}, {18, -10}, {21, -10}, {22, -10},
                                       {24, -10}, {25, -10}, {28, 2},   {29, 2}};
    cGFont font;
    for (int index = 0; index < kFontCount; ++index) {
        std::FILE* file = std::fopen(GeneratedFontPath(index).c_str(), "rb");
        ASSERT_NE(file, nullptr) << index;
        unsigned char header[96];
        ASSERT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
        std::fclose(file);
        font.SetFont(index);
        const auto found = change.find(index);
        EXPECT_EQ(font.GetLineHeight(), header[85] + (found == change.end() ? 0 : found->second)) << index;
        EXPECT_EQ(font.GetMaxCharWidth(), header[84]) << index;
    }
}

TEST_F(Font, GlyphsDecodeIntoTheirCells)
{
    cTestFont file(kMaxWidth, kLineHeight, kCellBottom);
    file.Glyph(0, 0, 0, 7, {"#"})
        .Glyph('a', -3, 0, 10, {"####", "####"})  // a negative x offset widens the cell
        .Glyph('b', 2, 0, 10, {"###"})            // a positive one is a left margin
        .Glyph('c', 0, 15, 10, {"#", "#"})        // reaches above the cell
        .Glyph('d', 0, -6, 4, {"#", "#", "#"})    // reaches below it
        .Glyph('h', 2, 0, 6, {"######"})          // wider than its cell
        .Glyph('y', 0, -4, 5, {"#####", ".....", ".....", ".....", "#####"})  // down to the bottom row
        .Glyph('z', 1, 0, 4, {"#"})
        .Glyph('\n', 0, 0, 3, {});
    const uint32_t end = static_cast<uint32_t>(file.Size());
    file.Record('e', 8, 2, 0, 0, 9, end)  // a bitmap past the end of the file
        .Record('f', 8, 2, 0, 0, 9, end - 1)  // one that ends past it
        .Record('g', 0, 0, 0, 0, -5, 0);      // a negative advance
    file.WriteAs(kFont);
    cGFont font;
    font.SetFont(kFont);
    ASSERT_TRUE(cGFont::IsLoaded(kFont));
    EXPECT_EQ(font.GetLineHeight(), kLineHeight);
    EXPECT_EQ(font.GetMaxCharWidth(), kMaxWidth);
    TakeReports();

    struct sCase {
        uint32_t code;
        int width;
        std::vector<std::string> cell;
        const char* report;  // a part of the one report, or nullptr for none
    };
    const sCase cases[] = {
        {'a', 13, Cell(13, 20, {{14, "####........."}, {15, "####........."}}), nullptr},
        {'b', 10, Cell(10, 20, {{15, "..###....."}}), nullptr},
        {'c', 10, Block(10, 20), "c glyph top y coordinates to not match ht:20 mh:16 gh:2 my:-4 gy:15"},
        {'d', 4, Cell(4, 20, {{19, "#..."}}), "d glyph bottom y coordinates do not match"},
        {'h', 6, Cell(6, 20, {{15, "..####"}}), nullptr},
        {'e', 9, Block(9, 20), "glyph bitmap outside the font file"},
        {'f', 9, Block(9, 20), "glyph bitmap outside the font file"},
        {'g', 0, Cell(0, 20, {}), nullptr},
        {'y', 5, Cell(5, 20, {{15, "#####"}, {19, "#####"}}), nullptr},
        {'z', 4, Cell(4, 20, {{15, ".#.."}}), nullptr},
        {0x10000 + 'a', 7, Cell(7, 20, {{15, "#......"}}), nullptr},  // above 65535: code 0
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(font.GetCharWidth(c.code), c.width);
        EXPECT_EQ(CellRows(font.RenderGlyph(c.code), c.width, kLineHeight, kInk), c.cell);
        const std::vector<std::string> reports = TakeReports();
        if (c.report) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
        } else {
            EXPECT_TRUE(reports.empty()) << reports[0];
        }
        const bool real = c.report == nullptr && c.width > 0 && c.code <= 0xFFFF;
        EXPECT_EQ(font.HasRealGlyph(c.code), real);
    }

    // Measuring: every code unit counts, the line feed too.
    EXPECT_EQ(font.GetStringWidth(cMString("a\nb")), 13 + 3 + 10);
    EXPECT_EQ(font.GetStringWidth("a\nb"), 13 + 3 + 10);
    EXPECT_EQ(cGFont::GetStringExtent(kFont, cMString("a\nb")), 3 * kMaxWidth);
    CGText renderer;
    renderer.SetFont(kFont);
    EXPECT_EQ(renderer.GetTextExtent(cMString("a\nb")), 3 * kMaxWidth);
    EXPECT_EQ(renderer.GetLineWidth("ab\nb"), 23);
    EXPECT_EQ(renderer.GetCStringWidth("ab\nb"), 36);
}

TEST_F(Font, AFileShorterThanItsRecordsIsNotLoaded)
{
    cTestFont(kMaxWidth, kLineHeight, kCellBottom).Glyph('a', 0, 0, 10, {"#"}).Truncate(kFontFileMinimum - 1).WriteAs(kFont);
    cGFont font;
    font.SetFont(kFont);
    EXPECT_FALSE(cGFont::IsLoaded(kFont));
    EXPECT_EQ(CountReports("fonts/dv14b.mff fontfile too short:589919"), 1u);
    EXPECT_EQ(font.GetCharWidth('a'), 12);
    EXPECT_EQ(CellRows(font.RenderGlyph('a'), 12, 24, kInk), Block(12, 24));
}

TEST_F(Font, OnlyTheGlyphsDrawnTakeMemory)
{
    // A mapping of the files holds whole pages, even whole folios, of their
    // 30 MB: resident while the screens draw from them.
    LinkGeneratedFonts();
    cGFont font;
    for (int index = 0; index < kFontCount; ++index) {
        font.SetFont(index);
        ASSERT_TRUE(cGFont::IsLoaded(index)) << index;
        for (uint32_t code = ' '; code <= '~'; ++code)
            font.RenderGlyph(code);
    }
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    ASSERT_NE(maps, nullptr);
    char line[4096];
    std::vector<std::string> fontMappings;
    while (std::fgets(line, sizeof line, maps))
        if (std::string(line).find(".mff") != std::string::npos)
            fontMappings.push_back(line);
    std::fclose(maps);
    EXPECT_TRUE(fontMappings.empty()) << fontMappings.front();
}
