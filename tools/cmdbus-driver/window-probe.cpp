/*
 * Takes a textual snapshot of the window trees that hold the focus. ProbeWindows starts Walk at
 * each focused collection; Walk adds the window's own line before those of its children, and Line
 * finds out by dynamic_cast which fields apply to the window. Texts come from TextAsDrawn, which
 * other code can also call for a single slot.
 */
#include "tools/cmdbus-driver/window-probe.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "gui/gui-button.h"
#include "gui/gui-wincoll.h"
#include "gui/icon-window.h"
#include "gui/text-window.h"
#include "language/language.h"
#include "tools/common/text-escape.h"
#include "tools/common/utf8.h"

namespace {

constexpr int kLevels[] = {2, 3};

std::string ClassName(const cGWindow& window)
{
    const char* mangled = typeid(window).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence free as the deleter. If demangling fails,
    // the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

std::string Quoted(const cMString& text)
{
    std::string quoted = "\"";
    for (char c : EscapeBytes(Utf8FromUnits(text.Units())))
        quoted += c == '"' ? std::string("\\x22") : std::string(1, c);
    return quoted + "\"";
}

std::string Line(int level, int depth, cGWindow& window)
{
    const Geometry& g = window.GetGeometry();
    std::string line = "level=" + std::to_string(level) + " depth=" + std::to_string(depth) +
                       " class=" + ClassName(window) + " x=" + std::to_string(g.x) + " y=" + std::to_string(g.y) +
                       " w=" + std::to_string(g.width) + " h=" + std::to_string(g.height) +
                       " id=" + std::to_string(window.GetId());
    const cGButton* button = dynamic_cast<const cGButton*>(&window);
    line += std::string(" state=") + (button ? (button->IsDown() ? "down" : "up") : "-");
    line += std::string(" enabled=") + (button ? (button->IsEnabled() ? "1" : "0") : "-");
    const cGIconWindow* icon = dynamic_cast<const cGIconWindow*>(&window);
    line += " icon=" + (icon ? std::to_string(icon->GetIcon()) + "/" + std::to_string(icon->GetPressedIcon()) : "-");
    if (cGTextWindow* text = dynamic_cast<cGTextWindow*>(&window)) {
        // A text window that counts no texts still shows slot 0, so its line has a text0 field;
        // the loop also stops at kSlots to stay within the slot array.
        const int slots = text->GetTextCount() > 0 ? text->GetTextCount() : 1;
        for (int slot = 0; slot < slots && slot < cTextSlots::kSlots; ++slot)
            line += " text" + std::to_string(slot) + "=" + Quoted(TextAsDrawn(*text, slot));
    }
    return line;
}

void Walk(int level, int depth, cGWindow& window, std::vector<std::string>& lines)
{
    if (window.IsHidden())
        return;
    lines.push_back(Line(level, depth, window));
    if (const cGWinCollection* collection = dynamic_cast<const cGWinCollection*>(&window))
        for (int i = 0; i < collection->GetChildCount(); ++i)
            Walk(level, depth + 1, *collection->GetChild(i), lines);
}

} // namespace

cMString TextAsDrawn(cGTextWindow& window, int slot)
{
    const cGButton* button = dynamic_cast<const cGButton*>(&window);
    const bool pressed = button ? button->IsDown() : window.IsPressed();
    const sTextSlot& text = window.TextSlots().slots[slot];
    if (text.kind == TEXT_SOURCE_CATALOGUE) {
        // There is no fallback between the two ids: a pressed window whose alternate id is 0 gives
        // an empty text even when its normal id is set.
        const TextId id = pressed ? text.alternateId : text.id;
        return id == 0 ? cMString() : cLanguage::Text(id);
    }
    const cMString* computed = window.TextSlots().CallFunctor(slot, pressed);
    return computed ? *computed : cMString();
}

std::vector<std::string> ProbeWindows()
{
    std::vector<std::string> lines;
    // A level without a focused collection adds no lines, and a collection focused at both levels
    // is listed twice, once under each level number.
    for (int level : kLevels)
        if (cGWinCollection* focused = cGWinCollection::GetFocus(level))
            Walk(level, 0, *focused, lines);
    return lines;
}
