// The main menu's cells as its table has them, for tests that watch a page
// on show: what a user sees follows the table, so a new cell changes no
// test but its own.
#pragma once

#include <string>
#include <vector>

struct sMenuCellShown {
    int item;
    std::string icon;  // the picture's id
};

// The cells a page shows, in place order: each cell that shows a screen;
// a locked page (calibration, service) its first cell alone. The Frames
// cell shows (option 64 not given).
std::vector<sMenuCellShown> MenuCellsShown(int page, bool locked = false);

// The same as the pictures' ids, blanks apart, "*" after the marked item.
std::string MenuPageCells(int page, int marked, bool locked = false);
