// The window probe of the command-bus driver, test support: the visible
// windows of the collections focused at level 2 (the screen on show) and
// level 3 (the dialog on show), one line each, depth first in drawing order
// (a hidden window and everything in it left out):
//
//   level=2 depth=1 class=cGIconButton x=276 y=4 w=52 h=36 id=63 state=up enabled=1 icon=90/90 text0=""
//
// depth 0 is the focused collection itself; state (up, down) and enabled
// (1, 0) belong to buttons, icon (picture / pressed picture) to icon
// windows, "-" elsewhere; text0 and text1 are the text slots in use of a
// text window as it draws them now (the catalogue text of the current
// language, the alternate one while pressed, or the text functor's text),
// UTF-8 with the escapes of tools/common/text-escape.h and '"' as \x22.
#pragma once

#include <string>
#include <vector>

#include "gui/text-window.h"
#include "utility/mstring.h"

std::vector<std::string> ProbeWindows();

// The text of a text window's slot as the window draws it now: the
// catalogue text of the current language (the alternate one in the pressed
// look: a button's state, another window's last drawing), or the text
// functor's.
cMString TextAsDrawn(cGTextWindow& window, int slot);
