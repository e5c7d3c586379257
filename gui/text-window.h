// The text window: a window (gui/window.h) showing up to two texts, each in
// a slot of its own with its own text style. A slot's text is a catalogue
// text (a text id, and an alternate id shown while pressed) or a text
// functor's (gui/textfunctor.h) that the owner computes at each drawing.
// The window's colour set, not the style, gives the text colours: its
// background and text colour, or its pressed ones while the window's last
// Draw was pressed; a transparent style keeps its paper transparent. Labels,
// value fields, text buttons and table cells are text windows.
//
// Slot operations take slot 0 or 1 and refuse any other with false.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui/drawn-memo.h"
#include "gui/gtext.h"
#include "gui/textfunctor.h"
#include "gui/window.h"

class cGTextWindow : public cGWindow {
public:
    // Default attributes, both slots empty (text id 0, default style), no text.
    cGTextWindow();
    // Both slots get the style, the id and the alternate id (0: the id
    // itself); one text.
    cGTextWindow(const WindowAttributes& attributes, const TextStyle& style, TextId id, TextId alternateId = 0);
    // Per slot the kind, ids, value and style, the functors cloned (this
    // window's own deleted first), the drawing state; each window keeps its
    // own slot messages.
    cGTextWindow(const cGTextWindow& other);
    cGTextWindow& operator=(const cGTextWindow& other);
    ~cGTextWindow() override;

    // Virtual operations: the window's, in their order ...
    // Visible and drawn by the base: the texts' result (DrawTexts); else false.
    // The window drawn over, the step-wise drawing (DrawStringChars) starts
    // afresh: what was pending is dropped.
    bool Draw(bool pressed) override;
    // A text window takes no touch (RESPONSE_FAIL); buttons take them.
    const cResponse* Press() override;
    const cResponse* PressId(int id) override;
    const cResponse* PressAt(int x, int y) override;
    const cResponse* Release() override;
    const cResponse* ReleaseId(int id) override;
    const cResponse* ReleaseAt(int x, int y) override;

    // ... then the text window's, in this order.
    // The slots from count - 1 down to 0 (slot 0 also when there is no
    // text). Slot 0's result, unless it is a functor slot that drew nothing:
    // then the result of the slot drawn before it, false when none was.
    virtual bool DrawTexts(bool pressed);
    // A catalogue slot: its text in the current language (the alternate id
    // while pressed); id 0 draws nothing and is true. A functor slot: the
    // functor's text; false without a valid functor or a text. False for a
    // hidden window.
    virtual bool DrawSlotText(bool pressed, int slot);
    // An 8-bit text with slot 0's style in the window's rectangle moved by
    // slot 0's offsets; an empty text is refused.
    virtual bool DrawCString(const char* text);
    // A text with the slot's style in the window's rectangle (the renderer
    // adds the offsets). False for a window of size 0 x 0 or hidden.
    virtual bool DrawString(const cMString& text, int slot);
    // Draws a text count characters at a time at the pitch of the digit
    // zero, from the window's corner moved by the slot's offsets; true while
    // characters are still to come. A text given while characters are
    // pending is ignored: the pending ones are drawn first. A text drawn out
    // shorter than the one before clears what that one drew beyond it, as
    // the characters' paper would. A character that would put back the
    // pixels its cell holds (the same character drawn there by the text
    // before, in the same look, nothing drawn over it since) is left as it
    // is: most of a reading's characters do not change from one to the next.
    virtual bool DrawStringChars(const cMString& text, int slot, int count);
    // Clears the text area (x + 3, y + 3, width - 6, height - 6) in the
    // background of the current look (colour 0 and a hidden window clear
    // nothing), then draws the texts as DrawTexts does, each slot's text
    // asked once. When that would put back the pixels the window holds (the
    // same texts and look as at the last RedrawText, one line each inside
    // the window, nothing drawn over it since) nothing is drawn: a window
    // redrawn at every reading costs its texts' asking only.
    virtual bool RedrawText(bool pressed);

    // Slot 0 alone: count 0, both functors deleted, then AddText. True.
    bool SetText(TextId id, TextId alternateId = 0);
    // The next slot shows the catalogue text (its functor deleted); the
    // alternate id 0 means the id. False when both slots are in use.
    bool AddText(TextId id, TextId alternateId = 0);
    TextId GetTextId() const { return m_texts.slots[0].id; }
    int GetTextCount() const { return m_texts.count; }

    // New attributes, both slots the catalogue text with the style (functors
    // deleted, values 0), one text; true when the rectangle lay on the screen.
    bool Configure(const WindowAttributes& attributes, const TextStyle& style, TextId id, TextId alternateId = 0);

    // How a slot's text meets the window's width: as it is (characters
    // past the right edge left out), wrapped at blanks into lines that fit,
    // or each line too wide shown as an ellipsis and its end. With both
    // slots in use, a fitted slot leaves room for the other's text and a
    // blank (a label and its value on one row).
    enum eTextFit { TEXT_FIT_NONE, TEXT_FIT_WRAP, TEXT_FIT_KEEP_END };
    bool SetTextFit(eTextFit fit, int slot);

    // Text styles of the slots.
    bool SetTextStyle(const TextStyle& style, int slot);
    // A copy of the slot's style; the default style for another slot.
    TextStyle GetTextStyle(int slot) const;
    bool SetTextOffset(int x, int y, int slot);
    // True only when the font changed.
    bool SetTextFont(int font, int slot);
    bool SetTextAlignment(int alignment, int slot);
    // Centring both ways becomes vertical centring first.
    bool SetTextRightJustify(int rightJustify, int slot);
    // Both slots.
    void SetTextTransparent(bool transparent);
    // The window's text colour (of its colour set).
    void SetTextColour(Colour colour);

    // The slot pair, for the text functors' attach functions.
    cTextSlots& TextSlots() { return m_texts; }
    const cTextSlots& TextSlots() const { return m_texts; }

protected:
    static bool IsSlot(int slot) { return slot == 0 || slot == 1; }
    // The slot's style and the window's colours of its current look.
    void PrepareRenderer(int slot);
    // Size 0 x 0, hidden, or no slot.
    bool RefusesText(int slot) const { return IsEmptyOrHidden() || !IsSlot(slot); }

    // The width the other slot's text takes, with its offset and a blank;
    // 0 with one slot in use.
    int OtherSlotWidth(int slot);

    // The text a slot draws, pressed or not, copied into `text`; false when
    // it draws none, `drawn` then telling what drawing nothing gives (a
    // catalogue text of id 0 is drawn, a functor without a text is not).
    bool SlotText(bool pressed, int slot, cMString& text, bool& drawn);
    // What the look of the slot's text depends on, the window's colours and
    // the pressed state included.
    std::string LookKey(int slot, bool pressed) const;
    // The text is one line that the slot's style keeps inside the window.
    bool StaysInside(const cMString& text, int slot);
    // A character of the text being drawn step-wise, at the pen, in a cell
    // `width` wide, is what its cell holds already.
    bool CellHoldsChar(uint16_t code, int width);

    cTextSlots m_texts;
    eTextFit m_fit[cTextSlots::kSlots] = {TEXT_FIT_NONE, TEXT_FIT_NONE};
    CGText m_renderer;
    // DrawStringChars: where the next character goes and what is left;
    // where the characters of the text so far end, and those of the texts
    // drawn out since the window was last drawn.
    int32_t m_penX = 0;
    int32_t m_penY = 0;
    int32_t m_pitch = 0;
    cMString m_pending;
    int32_t m_textEnd = 0;
    int32_t m_placesEnd = 0;
    // The characters (code, pen) of the text being drawn step-wise, where it
    // starts and the look it began in (mixed: the look changed on the way);
    // those of the last text drawn out whole, and the pixels of their row.
    using tDrawnChar = std::pair<uint16_t, int32_t>;
    std::vector<tDrawnChar> m_charsDrawing;
    int32_t m_charsStart = 0;
    std::string m_charsLook;
    bool m_charsMixed = false;
    std::vector<tDrawnChar> m_charsDrawn;
    cDrawnMemo m_charsMemo;
    // The last RedrawText: its texts and look, and what it answered.
    cDrawnMemo m_redrawMemo;
    bool m_redrawResult = false;
};
