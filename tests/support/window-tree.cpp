/*
 * Searches nested window collections depth first with one recursive helper, each lookup supplying
 * its own test.
 */
#include "support/window-tree.h"

#include <functional>

#include "tools/cmdbus-driver/window-probe.h"
#include "tools/common/utf8.h"

namespace {

cGWindow* FirstWindow(cGWinCollection& collection, const std::function<bool(cGWindow&)>& wanted)
{
    for (int i = 0; i < collection.GetChildCount(); ++i) {
        cGWindow* child = collection.GetChild(i);
        // A child is tested before its contents, so a matching collection wins over the windows
        // inside it.
        if (wanted(*child))
            return child;
        if (auto* inner = dynamic_cast<cGWinCollection*>(child))
            if (cGWindow* found = FirstWindow(*inner, wanted))
                return found;
    }
    return nullptr;
}

} // namespace

cGWindow* WindowWithId(cGWinCollection& collection, int id)
{
    return FirstWindow(collection, [id](cGWindow& window) {
        // A collection sharing the id is passed over, but the search still goes down into it.
        return window.GetId() == id && !dynamic_cast<cGWinCollection*>(&window);
    });
}

cGTextWindow* TextWindowAt(cGWinCollection& collection, int x, int y)
{
    // The test admits only text windows, so the outer cast just restores the type, and null stays
    // null.
    return dynamic_cast<cGTextWindow*>(FirstWindow(collection, [x, y](cGWindow& window) {
        return dynamic_cast<cGTextWindow*>(&window) && window.GetGeometry().x == x && window.GetGeometry().y == y;
    }));
}

cMString ShownText(cGTextWindow& window, int slot) { return TextAsDrawn(window, slot); }

std::string ShownUtf8(cGTextWindow& window, int slot) { return Utf8FromUnits(ShownText(window, slot).Units()); }
