// The text renderer: lays a text out in a box of the back buffer and draws
// it character by character with the glyphs of its font.
//
// Lines split at line feeds. Alignment 1 or 3 centres the block of lines
// vertically (a block taller than the box starts at its top, reported);
// 2 or 3 centres each line horizontally; otherwise right-justify 1 moves a
// line that is narrower than the box free - 1 pixels right. Halves are
// floored. A character is drawn only when its cell ends left of the box's
// right edge (x0 + width < x + w): a line's drawing ends at its first
// character that does not fit, so a line costs what the box shows of it,
// however long it is. Nothing clips at the bottom.
//
// In Chinese, Korean and Japanese the 16-bit forms draw fonts 0 to 2 in
// font 28 and fonts 3 to 9, 28 and 29 in font 29.
#pragma once

#include <cstdint>

#include "gui/colour.h"
#include "gui/gfont.h"
#include "gui/text-style.h"
#include "utility/mstring.h"

class CGText {
public:
    // Offsets 0, font 7, alignment 3, opaque, not right-justified, the
    // default style's paper and ink.
    CGText();

    // The nine words of the style in order; the paper stays transparent
    // while the style is. Returns 1.
    int SetStyle(const TextStyle& style);
    void SetOffset(int x, int y);
    void SetFont(int index);
    void SetAlignment(int alignment) { m_alignment = alignment; }
    void SetRightJustify(int rightJustify) { m_rightJustify = rightJustify; }
    cGFont& GetFontObject() { return m_fontObject; }
    const cGFont& GetFontObject() const { return m_fontObject; }
    // Set: the paper becomes transparent (0x00000000) at once.
    void SetTransparent(bool transparent);
    // The paper; 0x00000000 instead while transparent.
    void SetBackground(Colour colour);
    void SetForeground(Colour colour);

    // 16-bit text in the box (x, y, w, h), moved by the offsets. Returns 1.
    int DrawText(int x, int y, int w, int h, const cMString& text);
    // 8-bit text (bytes are codes 0 to 255) in a box already moved by the
    // offsets; no CJK font, too-wide characters skipped silently. Returns 1.
    int DrawCString(int x, int y, int w, int h, const char* text);
    // One character with its cell's top-left corner at (x, y).
    bool PutChar(int x, int y, uint16_t code);
    // The glyph's w x h cell at (x, y); false, reported, when the cell
    // leaves the screen.
    bool putchar(int x, int y, int w, int h, uint32_t code);

    // Widths of an 8-bit text: up to its first line feed, and whole.
    int GetLineWidth(const char* text) const;
    int GetCStringWidth(const char* text) const;
    // Code units x the font's widest character.
    int GetTextExtent(const cMString& text) const;

    // Fitting a 16-bit text to a box w pixels wide, in the font DrawText
    // draws it with (its CJK stand-in too) and with the offset and
    // alignment in force: a line fits when DrawText draws all of it.
    // The widest line's width in pixels.
    int GetWidth(const cMString& text);
    // Line feeds put in where a line would not fit: at the last blank that
    // fits (the blank dropped), or before the first character that does
    // not fit when no blank does; each line keeps one character at least.
    cMString Wrap(const cMString& text, int w);
    // A line that does not fit shows an ellipsis and as much of its end as
    // fits behind it.
    cMString KeepEnd(const cMString& text, int w);

private:
    // The font object holds the renderer's font, or its CJK stand-in.
    void ChooseFont(bool cjk);
    int LineStart(int x, int w, int lineWidth) const;
    bool LineFits(int lineWidth, int w) const;

    int32_t m_xOffset = 0;
    int32_t m_yOffset = 0;
    int32_t m_font;
    cGFont m_fontObject;
    int32_t m_alignment;
    int32_t m_reserved = 0;
    uint8_t m_reservedByte = 0;
    uint8_t m_transparent = 0;
    int32_t m_rightJustify = 0;
    Colour m_reservedColours[2];
};
