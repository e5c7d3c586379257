/*
 * Walks a page's cells row by row and keeps those that show a screen, as a list or as one line of
 * text.
 */
#include "support/menu-cells.h"

#include "screens/input/input-menu.h"

std::vector<sMenuCellShown> MenuCellsShown(int page, bool locked)
{
    std::vector<sMenuCellShown> cells;
    for (unsigned row = 0; row < cInputMenu::kRows; ++row)
        for (unsigned column = 0; column < cInputMenu::kColumns; ++column) {
            const int item = cInputMenu::CellItem(page, row, column);
            // On a locked page only row 0, column 0 can pass, and it too must show a screen.
            const bool first = row == 0 && column == 0;
            if (cInputMenu::ShowsAScreen(item) && (first || !locked))
                cells.push_back({item, std::to_string(cInputMenu::ItemIcon(item))});
        }
    return cells;
}

std::string MenuPageCells(int page, int marked, bool locked)
{
    std::string text;
    for (const sMenuCellShown& cell : MenuCellsShown(page, locked))
        text += (text.empty() ? "" : " ") + cell.icon + (cell.item == marked ? "*" : "");
    return text;
}
