// The start-up progress screen: a title line, then one line of text per
// start-up step below it, each on the display at once. Program entry builds
// the title (the first text renderer of the run loads the fonts); the
// instrument and sensor managers build short-lived lines. The lines are
// drawn over the start-up background and never erased; the main screens
// paint over them.
#pragma once

#include "gui/gtext.h"
#include "gui/xpm-image.h"

class cBootProgress : public cXpmImage {
public:
    // The title "Digital Pressure Indicator KTR4700", in font 7.
    cBootProgress();
    // The next line, in font 3 (UTF-8). A line that would end below the
    // screen is not drawn and is reported; the display is updated either way.
    explicit cBootProgress(const char* message);
    // The icon at the next icon place; the display is not updated.
    explicit cBootProgress(IconId icon);
    // The drawing stays on the screen.
    ~cBootProgress() = default;
    cBootProgress(const cBootProgress&) = delete;
    cBootProgress& operator=(const cBootProgress&) = delete;

    // Lines drawn so far in the process, the title and icons included.
    static int LineCount();
    // Tests: no line drawn yet, as at program start.
    static void ResetLineCount();

private:
    // Font, vertical centring, transparent navy ink.
    void PrepareRenderer(int font);

    CGText m_renderer;
};
