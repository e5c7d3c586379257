/*
 * Lays out a grid of text or icon windows and keeps them as one row-major vector of owned cells.
 * BuildCells drops the old cells, checks the layout, sizes the cells from the table's rectangle,
 * fits the rectangle to the grid and fills the vector; the constructor and Rebuild both go through
 * it. The base class lists plain pointers to the same windows, so DeleteCells empties that list
 * before it frees them. m_selectedRow equals the row count while no row is highlighted.
 */
#include "gui/gui-table.h"

#include <cstdint>
#include <cstdio>

namespace {

// One axis of the cell size: in single precision, truncated to 16 bits; the
// gap comes off only when the size is larger.
int CellExtent(int extent, int margin, int count, int gap)
{
    // For extent 320, margin 10, 4 cells and gap 5: 300 / 4 is 75, and 70 remains after the gap.
    // With gap 80 the 75 stays, as the subtraction would leave a negative size.
    const float size = static_cast<float>(extent - 2 * margin) / static_cast<float>(count);
    const int cell = static_cast<int16_t>(static_cast<int>(size));
    return gap < cell ? cell - gap : cell;
}

} // namespace

cGTable::cGTable(const WindowAttributes& attributes, const TableLayout& layout)
    : cGWinCollection(attributes), m_layout(layout)
{
    BuildCells();
}

cGTable::~cGTable()
{
    DeleteCells();
    if (m_objectCount != 0) {
        std::printf("ERROR MEMORY LEAK IN cGTable.\n");
        std::fflush(stdout);
    }
}

cGWindow* cGTable::GetWindow() { return this; }

void cGTable::Rebuild(const TableLayout& layout)
{
    m_layout = layout;
    BuildCells();
}

void cGTable::DeleteCells()
{
    RemoveAll();
    while (!m_cells.empty()) {
        m_cells.pop_back();
        m_objectCount -= 2;
    }
}

void cGTable::BuildCells()
{
    DeleteCells();
    // A reference, so the change from 0 rows to 1 below reaches every later use of l.
    const TableLayout& l = m_layout;
    // As unsigned, a negative row count becomes a huge number and fails the same test as one above
    // 128.
    if (static_cast<unsigned>(l.rows) > static_cast<unsigned>(kMaxRows) || l.columns < 1 || l.columns > kMaxColumns)
        EndProgramWith("table size error...rows:%d cols:%d\n", l.rows, l.columns);
    if (m_layout.rows == 0)
        m_layout.rows = 1;

    const Geometry g = GetGeometry();
    m_cellWidth = CellExtent(g.width, l.xMargin, l.columns, l.xGap);
    m_cellHeight = CellExtent(g.height, l.yMargin, l.rows, l.yGap);
    const int xPitch = m_cellWidth + l.xGap;
    const int yPitch = m_cellHeight + l.yGap;
    // Fitting the rectangle to whole cells keeps a repeated build stable: width 323 with 4
    // columns, gap 3 and no margin gives cells of 77 and a new width of 320, from which the next
    // build gets 77 again.
    Resize(l.columns * xPitch + 2 * l.xMargin, l.rows * yPitch + 2 * l.yMargin);

    const int x0 = g.x + l.xMargin + l.xGap / 2 + 1;
    const int y0 = g.y + l.yMargin + l.yGap / 2 + 1;
    m_selectedRow = l.rows;
    const ColourSet colours = GetColours();
    m_cells.reserve(static_cast<size_t>(l.rows * l.columns));
    for (int row = 0; row < l.rows; ++row)
        for (int column = 0; column < l.columns; ++column) {
            sCell cell;
            if (l.textCells)
                cell.window = std::make_unique<cGTextWindow>();
            else
                cell.window = std::make_unique<cGIconWindow>(DefaultWindowAttributes, kNoIcon, kNoIcon,
                                                             DefaultTextStyle(), 0, 0);
            cell.window->SetAttributes(
                {{x0 + column * xPitch, y0 + row * yPitch, m_cellWidth, m_cellHeight}, colours, l.cellFrame});
            // The list gets the window's heap address, which stays valid when the cell record
            // moves into the vector.
            Add(cell.window.get(), 0);
            m_cells.push_back(std::move(cell));
            m_objectCount += 2;
        }
}

bool cGTable::IsCell(int row, int column) const
{
    return row >= 0 && row < m_layout.rows && column >= 0 && column < m_layout.columns;
}

cGTable::sCell& cGTable::CellAt(int row, int column)
{
    if (!IsCell(row, column))
        EndProgramWith("cGTable(%d:%d) out of range row:%d column:%d", m_layout.rows, m_layout.columns, row, column);
    return m_cells[static_cast<size_t>(row * m_layout.columns + column)];
}

cGTextWindow* cGTable::GetTextCell(int row, int column)
{
    if (!m_layout.textCells)
        EndProgramWith("Looking for a text cell in an icon cell table");
    return CellAt(row, column).window.get();
}

cGIconWindow* cGTable::GetIconCell(int row, int column)
{
    if (m_layout.textCells)
        EndProgramWith("Looking for an icon cell in an text cell table");
    // The cast holds because BuildCells makes every window of an icon table a cGIconWindow, and
    // the test above has ruled out text tables.
    return static_cast<cGIconWindow*>(CellAt(row, column).window.get());
}

int cGTable::SetCellText(int row, int column, TextId id, TextId alternateId)
{
    GetTextCell(row, column)->SetText(id, alternateId);
    return 1;
}

int cGTable::SetCellTextStyle(int row, int column, const TextStyle& style)
{
    GetTextCell(row, column)->SetTextStyle(style, 0);
    return 1;
}

int cGTable::SetCellColours(int row, int column, const ColourSet& colours)
{
    CellAt(row, column).window->SetColours(colours);
    return 1;
}

int cGTable::SetCellIcon(int row, int column, IconId icon)
{
    GetIconCell(row, column)->SetIcon(icon, kNoIcon);
    return 1;
}

int cGTable::ShowCell(int row, int column)
{
    GetTextCell(row, column)->Show();
    return 1;
}

int cGTable::HideCell(int row, int column)
{
    GetTextCell(row, column)->Hide();
    return 1;
}

int cGTable::MarkCell(int row, int column)
{
    if (!IsCell(row, column))
        return 0;
    m_cells[static_cast<size_t>(row * m_layout.columns + column)].marked = true;
    return 1;
}

void cGTable::RedrawCell(sCell& cell)
{
    if (m_layout.textCells)
        cell.window->RedrawText(cell.window->IsPressed());
    else
        static_cast<cGIconWindow*>(cell.window.get())->RefreshColour();
}

int cGTable::RedrawMarkedCells()
{
    for (sCell& cell : m_cells)
        if (cell.marked)
            RedrawCell(cell);
    return 1;
}

int cGTable::RedrawAllCells()
{
    for (sCell& cell : m_cells)
        RedrawCell(cell);
    return 1;
}

void cGTable::DrawRow(int row, bool pressed)
{
    for (int column = 0; column < m_layout.columns; ++column)
        m_cells[static_cast<size_t>(row * m_layout.columns + column)].window->Draw(pressed);
}

int cGTable::SelectRow(int row)
{
    // A number that is no row becomes the row count, the value for no highlight: in a table of 8
    // rows both -1 and 20 become 8. DrawRow indexes without a check, so the two tests below keep
    // that value away from it.
    if (row < 0 || row > m_layout.rows)
        row = m_layout.rows;
    if (row == m_selectedRow)
        return 0;
    if (m_selectedRow < m_layout.rows)
        DrawRow(m_selectedRow, false);
    if (row < m_layout.rows)
        DrawRow(row, true);
    m_selectedRow = row;
    return 1;
}

int cGTable::JoinCellsInRow(int row, int column, int count)
{
    // Summed as long long so that a huge count cannot overflow. With 4 columns, column 2 and count
    // 3 reach 5 and nothing happens. A negative column can pass here, but GetTextCell then ends
    // the program.
    if (count < 1 || static_cast<long long>(column) + count > m_layout.columns)
        return 0;
    GetTextCell(row, column)->Resize(count * m_cellWidth, m_cellHeight);
    for (int i = 1; i < count; ++i)
        GetTextCell(row, column + i)->Hide();
    return 0;
}

int cGTable::JoinCellsInColumn(int row, int column, int count)
{
    if (count < 1 || static_cast<long long>(row) + count > m_layout.rows)
        return 0;
    GetTextCell(row, column)->Resize(m_cellWidth, count * m_cellHeight);
    for (int i = 1; i < count; ++i)
        GetTextCell(row + i, column)->Hide();
    return 0;
}
