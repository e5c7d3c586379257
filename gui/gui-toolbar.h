// The toolbar: a collection that sets the windows added to it side by side
// in one row, centred vertically, from its left edge rightwards or from its
// right edge leftwards, 4 pixels in and a gap apart, and closes the row up
// when one is removed. Nothing checks that the row fits; MoveTo clamps each
// window to the screen.
#pragma once

#include "gui/gui-wincoll.h"

class cGToolbar : public cGWinCollection {
public:
    // leftToRight false: from the right edge. The last number is kept and
    // not used.
    cGToolbar(const WindowAttributes& attributes, bool leftToRight, int gap, int reserved = 0);
    ~cGToolbar() override;

    cGWindow* GetWindow() override;
    // Placed after the last window, then added (the id becomes its id).
    bool Add(cGWindow* window, int id) override;
    // Removed, then the row laid out again in order. True.
    bool Remove(cGWindow* window) override;

private:
    // Places the window after the previous one (null: first in the row).
    void Place(cGWindow* window, const cGWindow* previous);

    bool m_leftToRight;
    int m_gap;
    // Kept as given; the row's layout does not use it.
    [[maybe_unused]] int m_reserved;
};
