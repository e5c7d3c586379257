// Tables: cell layout, the fatal lookups (in child processes), the
// highlighted row, joins, refresh marks and rebuilds, drawn into the back
// buffer; a golden image of a small text table with a highlighted row.
#include <gtest/gtest.h>

#include <string>

#include "gui/gui-table.h"
#include "language/language.h"
#include "screens/screen-style.h"
#include "support/ends-program.h"
#include "support/font-files.h"
#include "support/golden.h"
#include "support/language-hook.h"
#include "support/screen-test.h"

namespace {

// Builds tables of text or icon cells, works on them through the table's own calls and checks
// geometry, return values and the colours left in the back buffer. The Tables fixture clears the
// buffer to one colour. Cells get one colour for the normal look and another for the highlighted
// one, so a single pixel tells a cell's state. To see what a call redraws, a test paints the
// buffer in a sentinel colour first: whatever still shows it was left alone. Lookups that end the
// program run in child processes, so the test itself goes on.
constexpr Colour kTableScreen = 0xff000000;
constexpr Colour kTable = 0xff000808;
constexpr Colour kCell = 0xff000010;
constexpr Colour kPressedCell = 0xff001000;
constexpr Colour kTableSentinel = 0xff3f003f;
constexpr FrameStyle kTableFlat = {0, 0, 0, 0.0f, 0.0f, 0.0f};

// The third colour is the one a highlighted cell is filled with, the first the normal background.
// The table's own background differs from that of the cells, so margins and gaps can be told from
// them.
WindowAttributes TableAt(int x, int y, int w, int h, Colour background = kTable)
{
    return {{x, y, w, h}, {background, 0xff3f3f3f, kPressedCell, 0xff3f3f3f, 0, 0, 0}, kTableFlat};
}

// One margin and one gap serve both axes. The case in CellLayout that needs a gap across but none
// down spells its layout out instead.
TableLayout Layout(int rows, int columns, int margin, int gap, bool text = true)
{
    return {rows, columns, kTableFlat, margin, margin, gap, gap, text};
}

class Tables : public cScreenTest {
protected:
    void SetUp() override
    {
        cScreenTest::SetUp();
        Clear(kTableScreen);
    }

    // A text table of 3 rows and 2 columns, cells of 96 x 36 starting at
    // (11, 11), in kCell with the table's pressed colours, drawn.
    static cGTable& Drawn(cGTable& table)
    {
        for (int row = 0; row < table.GetRows(); ++row)
            for (int column = 0; column < table.GetColumns(); ++column)
                table.SetCellColours(row, column, {kCell, 0xff3f3f3f, kPressedCell, 0xff3f3f3f, 0, 0, 0});
        table.Draw(false);
        return table;
    }

    // The colour at the middle of a cell.
    static Colour CellColour(cGTable& table, int row, int column)
    {
        // Takes the position from the text lookup, so it serves text tables only; on an icon table
        // that lookup ends the program.
        const Geometry& g = table.GetTextCell(row, column)->GetGeometry();
        return Pixel(g.x + g.width / 2, g.y + g.height / 2);
    }

    // One letter per row from the top, taken from the first column: P highlighted, n normal, ? for
    // another colour, such as a sentinel that was not painted over.
    static std::string RowColours(cGTable& table)
    {
        std::string looks;
        for (int row = 0; row < table.GetRows(); ++row) {
            const Colour c = CellColour(table, row, 0);
            looks += c == kPressedCell ? 'P' : c == kCell ? 'n' : '?';
        }
        return looks;
    }
};

} // namespace

TEST_F(Tables, CellLayout)
{
    const struct {
        Geometry table;
        TableLayout layout;
        Point cell, first;
        // A cell is the table less both margins, divided by the count and rounded down, less the
        // gap: (300 - 4) / 3 is 98, less 6 is 92. The first cell starts at margin plus half the
        // gap plus 1, here 20 + 2 + 3 + 1 = 26, and the next one cell and gap further, at 124. A
        // secondRowY of -1 stands for a table of a single row.
        int secondColumnX, secondRowY;
    } cases[] = {
        {{20, 100, 300, 150}, Layout(4, 3, 2, 6), {92, 30}, {26, 106}, 124, 142},
        {{100, 50, 400, 200}, Layout(3, 2, 0, 4), {196, 62}, {103, 53}, 303, 119},
        // The gap is not taken off a cell that is not larger.
        {{0, 0, 30, 40}, {1, 3, kTableFlat, 0, 0, 10, 0, true}, {10, 40}, {6, 1}, 26, -1},
        // Rows 0: one row.
        {{0, 0, 100, 40}, Layout(0, 2, 0, 0), {50, 40}, {1, 1}, 51, -1},
    };
    for (const auto& c : cases) {
        const Geometry& g = c.table;
        cGTable table(TableAt(g.x, g.y, g.width, g.height), c.layout);
        SCOPED_TRACE(g.x);
        EXPECT_EQ(table.GetCellSize(), c.cell);
        const Geometry first = table.GetTextCell(0, 0)->GetGeometry();
        EXPECT_EQ(first, (Geometry{c.first.x, c.first.y, c.cell.x, c.cell.y}));
        EXPECT_EQ(table.GetTextCell(0, 1)->GetGeometry().x, c.secondColumnX);
        if (c.secondRowY >= 0)
            EXPECT_EQ(table.GetTextCell(1, 0)->GetGeometry().y, c.secondRowY);
        else
            EXPECT_EQ(table.GetRows(), 1);
        // The cells are the table's children, one for each grid position.
        EXPECT_EQ(table.GetChildCount(), table.GetRows() * table.GetColumns());
        // The table keeps the grid's rectangle, and a rebuild the cells.
        const Geometry grid = table.GetGeometry();
        // The table takes the size of its grid, which can differ from the one asked for: three
        // columns of 98 and margins of 4 make 298, not 300. Dividing 298 again gives the same 98,
        // so the rebuild below ends up with the same cells.
        EXPECT_EQ(grid, (Geometry{g.x, g.y, table.GetColumns() * (c.cell.x + c.layout.xGap) + 2 * c.layout.xMargin,
                                  table.GetRows() * (c.cell.y + c.layout.yGap) + 2 * c.layout.yMargin}));
        table.Rebuild(c.layout);
        EXPECT_EQ(table.GetCellSize(), c.cell);
        EXPECT_EQ(table.GetTextCell(0, 0)->GetGeometry(), first);
    }
}

TEST_F(Tables, TheTableDrawsItsGridUnderTheCells)
{
    cGTable table(TableAt(20, 20, 212, 60), Layout(1, 2, 2, 6));
    Drawn(table);
    // Margin and gaps show the table, the cells their own colour.
    EXPECT_EQ(Pixel(21, 40), kTable);
    // The gap between the two cells: the first covers x 26 to 123 and the second starts at 130, so
    // 126 belongs to neither.
    EXPECT_EQ(Pixel(20 + 2 + 3 + 1 + 100, 40), kTable);
    EXPECT_EQ(CellColour(table, 0, 1), kCell);
    // A touch anywhere on the grid is the table's.
    EXPECT_TRUE(table.PressAt(200, 70)->IsOk());
    EXPECT_FALSE(table.PressAt(300, 70)->IsOk());
}

TEST_F(Tables, ImpossibleSizesEndTheProgram)
{
    const struct {
        int rows, columns;
        // Up to 128 rows and 32 columns are allowed. No columns is fatal, while 0 rows is not:
        // CellLayout shows it taken as one row.
        const char* message;
    } cases[] = {
        {129, 3, "table size error...rows:129 cols:3"},
        {4, 0, "table size error...rows:4 cols:0"},
        {4, 33, "table size error...rows:4 cols:33"},
        {-1, 2, "table size error...rows:-1 cols:2"},
    };
    for (const auto& c : cases)
        EXPECT_ENDS_PROGRAM(cGTable(TableAt(0, 0, 100, 100), Layout(c.rows, c.columns, 0, 0)), c.message);
    // The largest size allowed is built here in the test's own process, so it must come through
    // without ending the program.
    cGTable largest(TableAt(0, 0, 800, 480), Layout(128, 32, 0, 0));
    EXPECT_EQ(largest.GetChildCount(), 128 * 32);
}

TEST_F(Tables, LookupsOfNoCellOrTheOtherKindEndTheProgram)
{
    cGTable text(TableAt(0, 0, 200, 100), Layout(2, 3, 0, 0, true));
    cGTable icons(TableAt(0, 0, 200, 100), Layout(2, 3, 0, 0, false));
    // The message is matched as a pattern, hence the escaped parentheses below. Both tables are 2
    // by 3, which is what the range message shows first.
    EXPECT_ENDS_PROGRAM(icons.GetTextCell(0, 0), "^Looking for a text cell in an icon cell table$");
    EXPECT_ENDS_PROGRAM(text.GetIconCell(0, 0), "^Looking for an icon cell in an text cell table$");
    EXPECT_ENDS_PROGRAM(text.GetTextCell(2, 0), "^cGTable\\(2:3\\) out of range row:2 column:0$");
    EXPECT_ENDS_PROGRAM(icons.GetIconCell(0, -1), "cGTable\\(2:3\\) out of range row:0 column:-1");
    // The cell operations go through the lookups.
    EXPECT_ENDS_PROGRAM(icons.ShowCell(0, 0), "text cell in an icon cell table");
    EXPECT_ENDS_PROGRAM(icons.JoinCellsInRow(0, 0, 2), "text cell in an icon cell table");
    EXPECT_ENDS_PROGRAM(text.SetCellIcon(0, 0, 7), "icon cell in an text cell table");
    EXPECT_ENDS_PROGRAM(text.SetCellColours(0, 3, {}), "out of range row:0 column:3");

    // Marking answers instead, and says nothing.
    TakeReports();
    testing::internal::CaptureStdout();
    EXPECT_EQ(text.MarkCell(2, 0), 0);
    EXPECT_EQ(text.MarkCell(0, -1), 0);
    // Marking checks the range only, not the kind of cell: text and icon tables both answer 1 for
    // a cell that exists and 0 for one that does not.
    EXPECT_EQ(text.MarkCell(1, 2), 1);
    EXPECT_EQ(icons.MarkCell(0, 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Tables, TheHighlightedRow)
{
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text);
        Clear(kTableScreen);
        cGTable table(TableAt(10, 10, 200, 120), Layout(3, 2, 0, 4, text));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column)
                table.SetCellColours(row, column, {kCell, 0xff3f3f3f, kPressedCell, 0xff3f3f3f, 0, 0, 0});
        table.Draw(false);
        // Samples by coordinates rather than through a cell lookup, because the same code runs for
        // text and icon tables. Cells are 96 x 36 from (13, 13), so this is the middle of column
        // 0, with rows 40 apart.
        const auto look = [&] {
            std::string looks;
            for (int row = 0; row < 3; ++row) {
                const Colour c = Pixel(10 + 2 + 1 + 48, 10 + 2 + 1 + row * 40 + 18);
                looks += c == kPressedCell ? 'P' : c == kCell ? 'n' : c == kTableSentinel ? 's' : '?';
            }
            return looks;
        };
        EXPECT_EQ(look(), "nnn");
        EXPECT_EQ(table.SelectRow(1), 1);
        EXPECT_EQ(look(), "nPn");
        // The same row again draws nothing.
        Clear(kTableSentinel);
        EXPECT_EQ(table.SelectRow(1), 0);
        EXPECT_EQ(look(), "sss");
        EXPECT_EQ(table.SelectRow(2), 1);
        // Only the two rows that change are drawn: row 1 back to normal and row 2 highlighted. Row
        // 0 keeps the sentinel.
        EXPECT_EQ(look(), "snP");
        EXPECT_EQ(table.GetSelectedRow(), 2);
        // No row: the highlight goes, nothing else is drawn.
        for (const int none : {3, 99, -1}) {
            Clear(kTableSentinel);
            EXPECT_EQ(table.SelectRow(2), 0);
            EXPECT_EQ(table.SelectRow(none), 1);
            EXPECT_EQ(look(), "ssn");
            EXPECT_EQ(table.GetSelectedRow(), 3);
            EXPECT_EQ(table.SelectRow(none), 0);
            EXPECT_EQ(table.SelectRow(2), 1);
        }
    }
}

TEST_F(Tables, Joins)
{
    cGTable table(TableAt(0, 0, 200, 100), Layout(2, 2, 0, 4));
    const Geometry first = table.GetTextCell(0, 0)->GetGeometry();
    // Cells are 200 / 2 - 4 = 96 wide and 100 / 2 - 4 = 46 high; the joined sizes below are
    // multiples of these.
    ASSERT_EQ(first, (Geometry{3, 3, 96, 46}));
    const struct {
        bool inRow;
        int row, column, count;
        Geometry joined;
        // A join that would run past the last row or column, or with a count below 1, leaves the
        // table as it is. Otherwise the first cell grows to count times its size and the cells it
        // takes in are hidden.
        int hiddenRow, hiddenColumn;  // -1: nothing changes
    } cases[] = {
        {true, 0, 1, 2, {}, -1, -1},
        {true, 0, 0, 0, {}, -1, -1},
        {true, 0, 0, -1, {}, -1, -1},
        {false, 1, 0, 2, {}, -1, -1},
        // Twice the cell, the gap not added.
        {true, 0, 0, 2, {3, 3, 192, 46}, 0, 1},
        {false, 0, 1, 2, {103, 3, 96, 92}, 1, 1},
    };
    for (const auto& c : cases) {
        // A fresh table for each case, since a join moves and hides cells and would carry over
        // into the next.
        cGTable t(TableAt(0, 0, 200, 100), Layout(2, 2, 0, 4));
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + "," + std::to_string(c.count));
        // The answer is 0 whether or not the join was made, so a caller cannot tell from it; the
        // hidden cells and the geometry do.
        EXPECT_EQ(c.inRow ? t.JoinCellsInRow(c.row, c.column, c.count)
                          : t.JoinCellsInColumn(c.row, c.column, c.count),
                  0);
        int hidden = 0;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                const bool isHidden = t.GetTextCell(row, column)->IsHidden();
                hidden += isHidden;
                // With hiddenRow at -1 no cell matches, so this expects every cell to stay
                // visible.
                EXPECT_EQ(isHidden, row == c.hiddenRow && column == c.hiddenColumn) << row << "," << column;
            }
        if (c.hiddenRow >= 0)
            EXPECT_EQ(t.GetTextCell(c.row, c.column)->GetGeometry(), c.joined);
        else
            EXPECT_EQ(hidden, 0);
    }
}

TEST_F(Tables, MarkedCellsAreRedrawnEveryTime)
{
    cGTable table(TableAt(10, 10, 200, 120), Layout(3, 2, 0, 4));
    Drawn(table);
    EXPECT_EQ(table.MarkCell(1, 1), 1);
    // Two passes, because a redraw does not use the mark up: the cell is painted again the second
    // time, its neighbours neither time.
    for (int pass = 0; pass < 2; ++pass) {
        Clear(kTableSentinel);
        EXPECT_EQ(table.RedrawMarkedCells(), 1);
        EXPECT_EQ(CellColour(table, 1, 1), kCell) << pass;
        EXPECT_EQ(CellColour(table, 1, 0), kTableSentinel);
        EXPECT_EQ(CellColour(table, 0, 1), kTableSentinel);
    }
    Clear(kTableSentinel);
    EXPECT_EQ(table.RedrawAllCells(), 1);
    EXPECT_EQ(RowColours(table), "nnn");
    // A marked cell of the highlighted row keeps its look.
    table.SelectRow(1);
    Clear(kTableSentinel);
    table.RedrawMarkedCells();
    EXPECT_EQ(CellColour(table, 1, 1), kPressedCell);

    // A rebuild clears marks and highlight.
    table.Rebuild(Layout(3, 2, 0, 4));
    // The row count again stands for no selection, as after SelectRow with a row outside the
    // table.
    EXPECT_EQ(table.GetSelectedRow(), 3);
    // Coloured and drawn again before the sentinel goes down, so a mark that outlived the rebuild
    // would show up as pixels.
    Drawn(table);
    Clear(kTableSentinel);
    table.RedrawMarkedCells();
    EXPECT_TRUE(PixelsNot(kTableSentinel).empty());

    // Icon cells refresh through their colour source, and none draws.
    cGTable icons(TableAt(10, 10, 200, 120), Layout(3, 2, 0, 4, false));
    icons.MarkCell(0, 0);
    Clear(kTableSentinel);
    // Answers 1 even though nothing is painted.
    EXPECT_EQ(icons.RedrawAllCells(), 1);
    EXPECT_TRUE(PixelsNot(kTableSentinel).empty());
}

TEST_F(Tables, CellsShowTheirTextsAndIcons)
{
    cGTable table(TableAt(10, 10, 200, 60), Layout(1, 2, 0, 4));
    table.SetCellText(0, 0, 615);
    EXPECT_EQ(table.GetTextCell(0, 0)->GetTextId(), 615);
    TextStyle style = DefaultTextStyle();
    style.font = 3;
    table.SetCellTextStyle(0, 1, style);
    // The style is set per cell: column 1 gets font 3 while column 0 was only given a text.
    EXPECT_EQ(table.GetTextCell(0, 1)->GetTextStyle(0).font, 3);
    table.HideCell(0, 1);
    EXPECT_TRUE(table.GetTextCell(0, 1)->IsHidden());
    table.ShowCell(0, 1);
    EXPECT_TRUE(table.GetTextCell(0, 1)->IsVisible());

    cGTable icons(TableAt(10, 10, 200, 60), Layout(1, 2, 0, 4, false));
    EXPECT_EQ(icons.GetIconCell(0, 1)->GetIcon(), kNoIcon);
    icons.SetCellIcon(0, 1, 41);
    EXPECT_EQ(icons.GetIconCell(0, 1)->GetIcon(), 41);
    // One call sets both the normal and the pressed icon, so a cell looks the same when pressed
    // until something changes one of them.
    EXPECT_EQ(icons.GetIconCell(0, 1)->GetPressedIcon(), 41);
}

TEST_F(Tables, DestructionLeavesNothingBehind)
{
    testing::internal::CaptureStdout();
    {
        cGTable table(TableAt(0, 0, 200, 100), Layout(4, 3, 0, 0, false));
        // The rebuild changes both the size and the kind of cell, so twelve icon cells give way to
        // four text cells. The inner scope ends the table's life before the captured output is
        // read; cells left over from either build must not cause any message.
        table.Rebuild(Layout(2, 2, 0, 0, true));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Tables, GoldenTextTableWithAHighlightedRow)
{
    LinkGeneratedFonts();
    cLanguageTestHook::PutBuiltTables();
    cLanguage catalogue;
    cGTable table({{10, 10, 240, 90}, ColoursButton(), FrameStyleNone()}, Layout(3, 2, 2, 4));
    // The middle row swaps the two texts, so a row or column mix-up changes the image.
    const TextId texts[3][2] = {{615, 616}, {616, 615}, {615, 616}};
    TextStyle style = TextStyleFont3Left();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            table.SetCellText(row, column, texts[row][column]);
            table.SetCellTextStyle(row, column, style);
            // The first and third colours differ, which makes the highlighted row stand out in the
            // image.
            table.SetCellColours(row, column, {0xff08081a, 0xff383838, 0xff041428, 0xff3f3f00, 0, 0, 0});
        }
    table.Draw(false);
    table.SelectRow(1);
    // The patch reaches 4 pixels beyond the 240 x 90 rectangle on each side, so paint that spills
    // over the edge is caught as well.
    EXPECT_TRUE(MatchesGolden("table-highlighted-row", {6, 6}, {248, 98}));
}
