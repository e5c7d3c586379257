// The windows of a collection as a user finds them: by the console key that
// presses them (their window id) or by their place, depth first in drawing
// order, hidden ones included; and a text window's text as it draws it now.
#pragma once

#include "gui/gui-wincoll.h"
#include "gui/text-window.h"
#include "utility/mstring.h"

// The first window with the id; null when none.
cGWindow* WindowWithId(cGWinCollection& collection, int id);
// The first text window whose rectangle starts at (x, y); null when none.
cGTextWindow* TextWindowAt(cGWinCollection& collection, int x, int y);
// The slot's text as the window draws it now (the window probe's reading).
cMString ShownText(cGTextWindow& window, int slot = 0);
// The same as UTF-8.
std::string ShownUtf8(cGTextWindow& window, int slot = 0);
