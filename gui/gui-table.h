// The table: a window collection laid out as a grid of equal cells, all
// text windows or all icon windows, which it creates and owns. Screens use
// it for read-only grids of values and pictures (information, leak test,
// linearisation, troubleshooting, usage).
//
// Cell size: (width - 2 x margin) / columns by (height - 2 x margin) / rows,
// in single precision, truncated to 16 bits; the gap comes off only when it
// is smaller than the size. The first cell lies at the table's corner plus
// the margin, half the gap and 1; cells follow at the cell size plus the gap.
//
// After a build the table's own rectangle is the grid's: its corner, and
// columns x (cell width + gap x) + 2 x margin x by rows x (cell height +
// gap y) + 2 x margin y, with the colours and frame it was given. Its own
// Draw paints that area under the cells, every touch on the grid counts as
// inside the table, and a rebuild with the same layout gives the same cells.
//
// Lookups by row and column end the program (message on standard output,
// status -1) for a cell outside the grid or of the other kind; only
// MarkCell answers 0 instead. Setters redraw nothing.
#pragma once

#include <memory>
#include <vector>

#include "gui/gui-wincoll.h"
#include "gui/icon-window.h"
#include "gui/text-window.h"

// The grid of a table: the constructor's and Rebuild's arguments.
struct TableLayout {
    int rows = 1;           // 0 to 128 (0: one row)
    int columns = 1;        // 1 to 32
    FrameStyle cellFrame;   // every cell's frame
    int xMargin = 0;        // between the table's edge and the cells, each side
    int yMargin = 0;
    int xGap = 0;           // between neighbouring cells
    int yGap = 0;
    bool textCells = true;  // text windows, else icon windows
};

class cGTable : public cGWinCollection {
public:
    static constexpr int kMaxRows = 128;
    static constexpr int kMaxColumns = 32;

    // A size outside the limits ends the program.
    cGTable(const WindowAttributes& attributes, const TableLayout& layout);
    ~cGTable() override;

    cGWindow* GetWindow() override;

    // New cells from the table's rectangle: marks and highlight cleared.
    void Rebuild(const TableLayout& layout);

    cGTextWindow* GetTextCell(int row, int column);
    cGIconWindow* GetIconCell(int row, int column);

    // 1; an alternate id of 0 means the id.
    int SetCellText(int row, int column, TextId id, TextId alternateId = 0);
    // Text slot 0 of a text cell.
    int SetCellTextStyle(int row, int column, const TextStyle& style);
    // The cell of the table's kind.
    int SetCellColours(int row, int column, const ColourSet& colours);
    // The icon in both looks.
    int SetCellIcon(int row, int column, IconId icon);
    // Text cells.
    int ShowCell(int row, int column);
    int HideCell(int row, int column);

    // 1 and the cell marked; 0, nothing else, for no cell.
    int MarkCell(int row, int column);
    // Row-major: text cells through RedrawText in their current look, icon
    // cells through RefreshColour (which has no colour source to draw from).
    // Marks stay. 1.
    int RedrawMarkedCells();
    int RedrawAllCells();

    // 0 for the selected row again. Otherwise the old row drawn normal, the
    // new one pressed, and 1; a number that is no row removes the highlight.
    int SelectRow(int row);
    // The selected row; GetRows() when none.
    int GetSelectedRow() const { return m_selectedRow; }

    // Spans the text cell over count cells to its right (below), without the
    // gaps between them, and hides those cells. Nothing when the span passes
    // the grid's edge or count is below 1. Always 0.
    int JoinCellsInRow(int row, int column, int count);
    int JoinCellsInColumn(int row, int column, int count);

    int GetRows() const { return m_layout.rows; }
    int GetColumns() const { return m_layout.columns; }
    Point GetCellSize() const { return {m_cellWidth, m_cellHeight}; }
    bool HasTextCells() const { return m_layout.textCells; }

private:
    struct sCell {
        std::unique_ptr<cGTextWindow> window;  // a cGIconWindow in icon tables
        bool marked = false;
    };

    void BuildCells();
    void DeleteCells();
    bool IsCell(int row, int column) const;
    // The cell; ends the program for no cell.
    sCell& CellAt(int row, int column);
    // The cell's window redrawn in its current look.
    void RedrawCell(sCell& cell);
    // The row's cells drawn in the look.
    void DrawRow(int row, bool pressed);

    TableLayout m_layout;
    std::vector<sCell> m_cells;  // row-major
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    // Cell windows and cell records alive: 2 per cell.
    int m_objectCount = 0;
    int m_selectedRow = 0;
};
