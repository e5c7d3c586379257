// The start-up progress screen: a title screen, then one line per stage.
//
// Stand-in until the GUI toolkit is built: each screen holds its text
// renderer (the title screen's, the first of the run, loads the fonts),
// the lines are counted and recorded in the stand-in journal, nothing is
// drawn.
#pragma once

#include <string>

#include "gui/gtext.h"

class cBootProgress {
public:
    // The title screen; loads the fonts.
    cBootProgress();
    // The next progress line below the previous ones.
    explicit cBootProgress(const char* text);
    ~cBootProgress();
    cBootProgress(const cBootProgress&) = delete;
    cBootProgress& operator=(const cBootProgress&) = delete;

    // Progress lines shown so far in the process.
    static int LineCount();

private:
    std::string m_text;
    CGText m_renderer;
};
