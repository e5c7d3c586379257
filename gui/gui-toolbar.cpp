/*
 * Keeps windows in one row by deriving each position from the window before it. Add places the
 * newcomer after the last child before the base class appends it; Remove lets the base class take
 * the window out, then places the remaining children again from the first.
 */
#include "gui/gui-toolbar.h"

namespace {

// The row starts this far in from the toolbar's edge.
constexpr int kIndent = 4;

} // namespace

cGToolbar::cGToolbar(const WindowAttributes& attributes, bool leftToRight, int gap, int reserved)
    : cGWinCollection(attributes), m_leftToRight(leftToRight), m_gap(gap), m_reserved(reserved)
{
}

cGToolbar::~cGToolbar() = default;

cGWindow* cGToolbar::GetWindow() { return this; }

void cGToolbar::Place(cGWindow* window, const cGWindow* previous)
{
    const Geometry& bar = GetGeometry();
    const Geometry& own = window->GetGeometry();
    const int y = bar.y + bar.height / 2 - own.height / 2;
    int x = 0;
    // For two windows 50 wide, gap 6 and a bar at x 10 that is 200 wide: rightwards they start at
    // 14 and 70, leftwards at 156 and 100.
    if (m_leftToRight)
        x = previous ? previous->GetGeometry().x + previous->GetGeometry().width + m_gap : bar.x + kIndent;
    else
        x = previous ? previous->GetGeometry().x - own.width - m_gap : bar.x + bar.width - own.width - kIndent;
    window->MoveTo(x, y);
}

bool cGToolbar::Add(cGWindow* window, int id)
{
    if (window)
        Place(window, Children().empty() ? nullptr : Children().back());
    return cGWinCollection::Add(window, id);
}

bool cGToolbar::Remove(cGWindow* window)
{
    cGWinCollection::Remove(window);
    const cGWindow* previous = nullptr;
    for (cGWindow* child : Children()) {
        Place(child, previous);
        previous = child;
    }
    return true;
}
