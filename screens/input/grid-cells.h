// Cells of a dialog's button grid shown, or hidden in place. A hidden cell
// is disabled as well: in an exclusive grid its hot key would otherwise
// release the marked cell.
#pragma once

#include "gui/gui-wincoll.h"

inline void ShowGridCell(cGButtonCollection& grid, unsigned row, unsigned column, bool shown)
{
    if (shown) {
        grid.ShowButton(row, column);
        grid.EnableButton(row, column);
    } else {
        grid.HideButton(row, column);
        grid.DisableButton(row, column);
    }
}
