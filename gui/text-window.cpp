/*
 * Draws up to two texts, each from the language catalogue or computed by a functor, over a
 * window's background. Draw paints the window and then the texts; RedrawText repaints only the
 * texts, and skips even that when a key of looks and texts matches its memo; DrawStringChars puts
 * a text out a few characters per call, keeping the rest between calls. The slots share one
 * renderer, so PrepareRenderer has to run for a slot before anything is measured or drawn for it.
 * Colours come from the window's own set, chosen by its pressed state, not from the slot's style.
 */
#include "gui/text-window.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "gui/gdraw.h"
#include "gui/raster.h"
#include "language/language.h"

namespace {

// The margin RedrawText leaves for the outline.
constexpr int kTextMargin = 3;

// The catalogue text of a slot: the id, and the alternate id (0: the id).
void SetCatalogueText(sTextSlot& slot, TextId id, TextId alternateId)
{
    slot.functor.reset();
    slot.kind = TEXT_SOURCE_CATALOGUE;
    slot.id = id;
    slot.alternateId = alternateId != 0 ? alternateId : id;
}

} // namespace

cGTextWindow::cGTextWindow() : cGWindow(DefaultWindowAttributes) {}

cGTextWindow::cGTextWindow(const WindowAttributes& attributes, const TextStyle& style, TextId id, TextId alternateId)
    : cGWindow(attributes)
{
    // Every slot gets the text and style although only the first is counted: AddText sets no
    // style, so a second text added later is drawn with this one.
    for (sTextSlot& slot : m_texts.slots) {
        SetCatalogueText(slot, id, alternateId);
        slot.style = style;
    }
    m_texts.count = 1;
}

// The rows of drawn characters and both memos are left out, so the copy takes nothing this window
// drew as its own.
cGTextWindow::cGTextWindow(const cGTextWindow& other)
    : cGWindow(other), m_texts(other.m_texts), m_fit{other.m_fit[0], other.m_fit[1]}, m_renderer(other.m_renderer),
      m_penX(other.m_penX), m_penY(other.m_penY), m_pitch(other.m_pitch), m_pending(other.m_pending),
      m_textEnd(other.m_textEnd), m_placesEnd(other.m_placesEnd)
{
}

cGTextWindow& cGTextWindow::operator=(const cGTextWindow& other)
{
    if (this == &other)
        return *this;
    cGWindow::operator=(other);
    m_texts = other.m_texts;
    std::copy(std::begin(other.m_fit), std::end(other.m_fit), std::begin(m_fit));
    m_renderer = other.m_renderer;
    m_penX = other.m_penX;
    m_penY = other.m_penY;
    m_pitch = other.m_pitch;
    m_pending = other.m_pending;
    m_textEnd = other.m_textEnd;
    m_placesEnd = other.m_placesEnd;
    // What this window drew before is no guide to what the copy draws.
    m_charsDrawing.clear();
    // A text still pending is copied half drawn. Marked mixed, the rest of it is put out character
    // by character without comparison, and no memo is kept at its end; the next text clears the
    // mark.
    m_charsMixed = true;
    m_charsDrawn.clear();
    m_charsMemo.Forget();
    m_redrawMemo.Forget();
    return *this;
}

cGTextWindow::~cGTextWindow() = default;

bool cGTextWindow::Draw(bool pressed)
{
    if (!IsVisible() || !cGWindow::Draw(pressed))
        return false;
    // The window has just been painted over, so a text half put out by DrawStringChars is dropped,
    // and with an end of 0 the next one finds no longer text to erase.
    m_pending = cMString();
    m_placesEnd = 0;
    return DrawTexts(pressed);
}

const cResponse* cGTextWindow::Press() { return cGWindow::Press(); }
const cResponse* cGTextWindow::PressId(int id) { return cGWindow::PressId(id); }
const cResponse* cGTextWindow::PressAt(int x, int y) { return cGWindow::PressAt(x, y); }
const cResponse* cGTextWindow::Release() { return cGWindow::Release(); }
const cResponse* cGTextWindow::ReleaseId(int id) { return cGWindow::ReleaseId(id); }
const cResponse* cGTextWindow::ReleaseAt(int x, int y) { return cGWindow::ReleaseAt(x, y); }

// Runs from the last slot down, so slot 0 is drawn last and lies on top; with a count of 0 slot 0
// is still tried. A catalogue slot sets the result either way, a functor slot only when it drew:
// slot 1 drawn and slot 0 a functor without text gives true, slot 0 a failing catalogue text gives
// false.
bool cGTextWindow::DrawTexts(bool pressed)
{
    bool result = false;
    for (int slot = m_texts.count > 0 ? m_texts.count - 1 : 0; slot >= 0; --slot) {
        const bool drawn = DrawSlotText(pressed, slot);
        if (drawn || m_texts.slots[slot].kind == TEXT_SOURCE_CATALOGUE)
            result = drawn;
    }
    return result;
}

bool cGTextWindow::DrawSlotText(bool pressed, int slot)
{
    if (!IsSlot(slot) || !IsVisible())
        return false;
    cMString text;
    bool drawn = false;
    return SlotText(pressed, slot, text, drawn) ? DrawString(text, slot) : drawn;
}

// True means there is a text to draw. On false, drawn is the slot's result: true for catalogue id
// 0, an intentionally empty text, and false for a functor that gave none.
bool cGTextWindow::SlotText(bool pressed, int slot, cMString& text, bool& drawn)
{
    const sTextSlot& source = m_texts.slots[slot];
    if (source.kind == TEXT_SOURCE_CATALOGUE) {
        const TextId id = pressed ? source.alternateId : source.id;
        drawn = id == 0;
        if (drawn)
            return false;
        text = cLanguage::Text(id);
        return true;
    }
    drawn = false;
    const cMString* computed = m_texts.CallFunctor(slot, pressed);
    if (!computed)
        return false;
    text = *computed;
    return true;
}

// Uses slot 0's style and adds its offset here; the slot's fit is not applied.
bool cGTextWindow::DrawCString(const char* text)
{
    if (RefusesText(0) || !text || !*text)
        return false;
    PrepareRenderer(0);
    const Geometry& g = m_attributes.geometry;
    const TextStyle& style = m_texts.slots[0].style;
    return m_renderer.DrawCString(g.x + style.xOffset, g.y + style.yOffset, g.width, g.height, text) != 0;
}

bool cGTextWindow::DrawString(const cMString& text, int slot)
{
    if (RefusesText(slot))
        return false;
    const Geometry& g = m_attributes.geometry;
    if (m_fit[slot] == TEXT_FIT_NONE) {
        PrepareRenderer(slot);
        return m_renderer.DrawText(g.x, g.y, g.width, g.height, text) != 0;
    }
    // A copy first: the other slot's functor may answer in the same string.
    const cMString whole = text;
    const int room = g.width - OtherSlotWidth(slot);
    // Must follow OtherSlotWidth, which can leave the renderer set to the other slot's font.
    PrepareRenderer(slot);
    const cMString fitted = m_fit[slot] == TEXT_FIT_WRAP ? m_renderer.Wrap(whole, room) : m_renderer.KeepEnd(whole, room);
    return m_renderer.DrawText(g.x, g.y, g.width, g.height, fitted) != 0;
}

// The width to keep free for the other text: its offset's size, its own width and one blank. With
// offset -10, a text of 60 and a blank of 5 that is 75, so a window 200 wide leaves 125. With one
// text in use, or an empty other text, it is 0.
int cGTextWindow::OtherSlotWidth(int slot)
{
    const int other = 1 - slot;
    if (m_texts.count < cTextSlots::kSlots)
        return 0;
    const sTextSlot& text = m_texts.slots[other];
    cMString shown;
    if (text.kind == TEXT_SOURCE_CATALOGUE) {
        shown = cLanguage::Text(IsPressed() ? text.alternateId : text.id);
    } else if (const cMString* computed = m_texts.CallFunctor(other, IsPressed())) {
        shown = *computed;
    }
    if (shown.Length() == 0)
        return 0;
    PrepareRenderer(other);
    return std::abs(text.style.xOffset) + m_renderer.GetWidth(shown) + m_renderer.GetWidth(cMString(" "));
}

bool cGTextWindow::SetTextFit(eTextFit fit, int slot)
{
    if (!IsSlot(slot))
        return false;
    m_fit[slot] = fit;
    return true;
}

// Gives true while characters remain, and the caller calls again. The text is taken only when
// nothing is pending, so a different one passed midway is ignored until the first is out. An empty
// text puts out nothing and erases the one before.
bool cGTextWindow::DrawStringChars(const cMString& text, int slot, int count)
{
    if (RefusesText(slot))
        return false;
    PrepareRenderer(slot);
    const TextStyle& style = m_texts.slots[slot].style;
    cGFont& font = m_renderer.GetFontObject();
    const std::string look = LookKey(slot, IsPressed());
    if (m_pending.Length() == 0) {
        // Each character advances by the width of '0', whatever its own width, so a changed
        // character does not move those after it and they can be recognised as already drawn.
        m_pitch = font.GetCharWidth('0');
        m_penX = m_attributes.geometry.x + style.xOffset;
        m_penY = m_attributes.geometry.y + style.yOffset;
        m_pending = text;
        m_textEnd = m_penX;
        m_charsDrawing.clear();
        m_charsStart = m_penX;
        m_charsLook = look;
        m_charsMixed = false;
    }
    // Once the look changes midway the row stays mixed to its end: no single look describes it, so
    // it can be neither compared nor noted.
    m_charsMixed = m_charsMixed || look != m_charsLook;
    for (int i = 0; i < count && m_pending.Length() > 0; ++i) {
        const uint16_t code = m_pending.PopFront();
        const int width = font.GetCharWidth(code);
        if (m_charsMixed || !CellHoldsChar(code, width))
            m_renderer.PutChar(m_penX, m_penY, code);
        m_charsDrawing.emplace_back(code, m_penX);
        // The maximum, since a wide character can reach beyond a later one. With pitch 10,
        // characters at 110 (width 14) and 120 (width 3) end at 124 and 123, and 124 is kept.
        m_textEnd = std::max(m_textEnd, m_penX + width);
        m_penX += m_pitch;
    }
    if (m_pending.Length() > 0)
        return true;
    // Drawn out: what a longer text before it drew beyond it goes, as the
    // characters' paper would cover it (the window's background shows
    // through a transparent one).
    if (m_placesEnd > m_textEnd) {
        const ColourSet& colours = m_attributes.colours;
        const Colour background = IsPressed() ? colours.pressedBackground : colours.background;
        // Colour 0 has alpha 0, for which BlitOverBackground takes the background buffer's pixel.
        // If the last text ended at 180 and this one at 150, a block 30 wide and one line high is
        // covered.
        const Colour paper = style.transparent ? Colour(0) : background;
        const Point size = {m_placesEnd - m_textEnd, font.GetLineHeight()};
        const std::vector<Colour> block(static_cast<size_t>(size.x) * static_cast<size_t>(size.y), paper);
        BlitOverBackground({m_textEnd, m_penY}, size, block.data());
    }
    m_placesEnd = m_textEnd;
    // The row of the characters as they now stand, for the next text.
    m_charsDrawn.swap(m_charsDrawing);
    if (m_charsMixed)
        m_charsMemo.Forget();
    else
        m_charsMemo.Note({m_charsStart, m_penY, m_textEnd - m_charsStart, font.GetLineHeight()}, m_charsLook);
    return false;
}

// Has to be asked before the character is added to m_charsDrawing, whose size is then its index in
// the row. The same code at the same pen position counts only if the memo also finds that cell
// unchanged under the row's look.
bool cGTextWindow::CellHoldsChar(uint16_t code, int width)
{
    const size_t index = m_charsDrawing.size();
    return index < m_charsDrawn.size() && m_charsDrawn[index] == tDrawnChar(code, m_penX) &&
           m_charsMemo.BlockUnchanged({m_penX, m_penY, width, m_renderer.GetFontObject().GetLineHeight()},
                                      m_charsLook);
}

// Takes the style as raw bytes, so a change to any of its fields changes the key; its nine words
// leave no padding that could differ by chance. The window's pressed state and the argument are
// kept apart, as the first chooses the colours and the second the text.
std::string cGTextWindow::LookKey(int slot, bool pressed) const
{
    const ColourSet& colours = m_attributes.colours;
    const TextStyle& style = m_texts.slots[slot].style;
    std::string key(reinterpret_cast<const char*>(&style), sizeof style);
    for (Colour colour : {colours.background, colours.text, colours.pressedBackground, colours.pressedText})
        key.append(reinterpret_cast<const char*>(&colour), sizeof colour);
    key += IsPressed() ? 'P' : 'p';
    key += pressed ? 'D' : 'd';
    key += static_cast<char>('0' + m_fit[slot]);
    return key;
}

// True for a single unfitted line that starts no further left than the window and fits its height.
// Height 40 and line height 24 leave 16 free: centred with offset 5 the top is 8 + 5 = 13, inside;
// with offset 9 it is 17, outside.
bool cGTextWindow::StaysInside(const cMString& text, int slot)
{
    if (m_fit[slot] != TEXT_FIT_NONE || text.LineCount() > 1)
        return false;
    PrepareRenderer(slot);
    const TextStyle& style = m_texts.slots[slot].style;
    const int free = m_attributes.geometry.height - m_renderer.GetFontObject().GetLineHeight();
    const bool centred = style.alignment == TEXT_ALIGN_VERTICAL || style.alignment == TEXT_ALIGN_BOTH;
    const int top = (centred ? free / 2 : 0) + style.yOffset;
    return free >= 0 && style.xOffset >= 0 && top >= 0 && top <= free;
}

bool cGTextWindow::RedrawText(bool pressed)
{
    // DrawSlotText refuses each slot of a hidden window, so this gives false without asking a
    // functor.
    if (!IsVisible())
        return DrawTexts(pressed);
    // Each slot's text asked once, from the last slot to the first as
    // DrawTexts draws them (a functor's text is copied: two may answer in
    // one string).
    const int last = m_texts.count > 0 ? m_texts.count - 1 : 0;
    cMString texts[cTextSlots::kSlots];
    bool has[cTextSlots::kSlots] = {};
    bool drawnEmpty[cTextSlots::kSlots] = {};
    std::string key;
    bool inside = true;
    for (int slot = last; slot >= 0; --slot) {
        has[slot] = SlotText(pressed, slot, texts[slot], drawnEmpty[slot]);
        inside = inside && (!has[slot] || StaysInside(texts[slot], slot));
        key += LookKey(slot, pressed);
        // Tells an empty text from catalogue id 0 and from a functor that gave nothing, which all
        // add no characters to the key.
        key += has[slot] ? 'T' : drawnEmpty[slot] ? 'E' : 'N';
        for (uint16_t unit : texts[slot].Units())
            key.append(reinterpret_cast<const char*>(&unit), sizeof unit);
        key += '\n';
    }
    // The memo counts only while every text stays inside; otherwise the texts are drawn each time
    // and the memo is forgotten below. A skipped redraw answers what the last drawing did.
    if (inside && m_redrawMemo.Unchanged(*this, key))
        return m_redrawResult;

    const ColourSet& colours = m_attributes.colours;
    const Colour clear = IsPressed() ? colours.pressedBackground : colours.background;
    // Colour 0 clears nothing, and the texts go over what is there. Otherwise a 100 x 40 window is
    // filled over 94 x 34, leaving 3 pixels on each side for the outline.
    if (clear != Colour(0)) {
        const Geometry& g = m_attributes.geometry;
        GFillGradient({g.x + kTextMargin, g.y + kTextMargin}, {g.width - 2 * kTextMargin, g.height - 2 * kTextMargin},
                      clear, 0, 0);
    }
    bool result = false;
    for (int slot = last; slot >= 0; --slot) {
        const bool drawn = has[slot] ? DrawString(texts[slot], slot) : drawnEmpty[slot];
        if (drawn || m_texts.slots[slot].kind == TEXT_SOURCE_CATALOGUE)
            result = drawn;
    }
    if (inside)
        m_redrawMemo.Note(*this, key);
    else
        m_redrawMemo.Forget();
    m_redrawResult = result;
    return result;
}

bool cGTextWindow::SetText(TextId id, TextId alternateId)
{
    // With the count at 0, AddText fills slot 0 and the window has one text again. The styles and
    // fits stay.
    m_texts.count = 0;
    for (sTextSlot& slot : m_texts.slots)
        slot.functor.reset();
    return AddText(id, alternateId);
}

bool cGTextWindow::AddText(TextId id, TextId alternateId)
{
    if (m_texts.count < 0 || m_texts.count >= cTextSlots::kSlots)
        return false;
    SetCatalogueText(m_texts.slots[m_texts.count], id, alternateId);
    ++m_texts.count;
    return true;
}

// Resets both slots as the constructor does, but leaves the fits as they were. The clamp comes
// last because it has to act on the new attributes.
bool cGTextWindow::Configure(const WindowAttributes& attributes, const TextStyle& style, TextId id, TextId alternateId)
{
    SetAttributes(attributes);
    for (sTextSlot& slot : m_texts.slots) {
        SetCatalogueText(slot, id, alternateId);
        slot.value = 0;
        slot.style = style;
    }
    m_texts.count = 1;
    return ClampToScreen();
}

bool cGTextWindow::SetTextStyle(const TextStyle& style, int slot)
{
    if (!IsSlot(slot))
        return false;
    m_texts.slots[slot].style = style;
    return true;
}

TextStyle cGTextWindow::GetTextStyle(int slot) const
{
    return IsSlot(slot) ? m_texts.slots[slot].style : DefaultTextStyle();
}

bool cGTextWindow::SetTextOffset(int x, int y, int slot)
{
    if (!IsSlot(slot))
        return false;
    m_texts.slots[slot].style.xOffset = x;
    m_texts.slots[slot].style.yOffset = y;
    return true;
}

// False also when the slot already has this font, so true means that something changed.
bool cGTextWindow::SetTextFont(int font, int slot)
{
    if (!IsSlot(slot) || m_texts.slots[slot].style.font == font)
        return false;
    m_texts.slots[slot].style.font = font;
    return true;
}

bool cGTextWindow::SetTextAlignment(int alignment, int slot)
{
    if (!IsSlot(slot))
        return false;
    m_texts.slots[slot].style.alignment = alignment;
    return true;
}

bool cGTextWindow::SetTextRightJustify(int rightJustify, int slot)
{
    if (!IsSlot(slot))
        return false;
    TextStyle& style = m_texts.slots[slot].style;
    // Right justification works only on lines that are not centred, so the horizontal half of the
    // centring is dropped, 3 becoming 1. This happens for a rightJustify of 0 too; plain
    // horizontal centring is kept.
    if (style.alignment == TEXT_ALIGN_BOTH)
        style.alignment = TEXT_ALIGN_VERTICAL;
    style.rightJustify = rightJustify;
    return true;
}

void cGTextWindow::SetTextTransparent(bool transparent)
{
    for (sTextSlot& slot : m_texts.slots)
        slot.style.transparent = transparent ? 1 : 0;
}

// Sets the window's colour, shared by both slots, because PrepareRenderer passes over the colour
// in a slot's style. Pressed text has its own colour and is not affected.
void cGTextWindow::SetTextColour(Colour colour) { m_attributes.colours.text = colour; }

void cGTextWindow::PrepareRenderer(int slot)
{
    // The style goes first: it carries two colours of its own, which the window's must replace.
    m_renderer.SetStyle(m_texts.slots[slot].style);
    const ColourSet& colours = m_attributes.colours;
    m_renderer.SetBackground(IsPressed() ? colours.pressedBackground : colours.background);
    m_renderer.SetForeground(IsPressed() ? colours.pressedText : colours.text);
}
