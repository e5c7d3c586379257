/*
 * Measures text with the font object, places each line in its box and blits it character by
 * character through putchar. m_font is the font asked for and m_fontObject holds the one in use;
 * ChooseFont settles which before text is drawn or fitted, while the const width calls and a
 * direct putchar use whatever font was chosen last. LineStart serves drawing and fitting alike, so
 * a result of Wrap or KeepEnd holds only while font, offset, alignment, justification and language
 * stay the same.
 */
#include "gui/gtext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gui/raster.h"
#include "language/language.h"
#include "utility/log.h"

namespace {

bool CentresVertically(int alignment) { return alignment == TEXT_ALIGN_VERTICAL || alignment == TEXT_ALIGN_BOTH; }
bool CentresHorizontally(int alignment) { return alignment == TEXT_ALIGN_HORIZONTAL || alignment == TEXT_ALIGN_BOTH; }

bool IsCjkLanguage(int language)
{
    return language == LANGUAGE_CHINESE || language == LANGUAGE_KOREAN || language == LANGUAGE_JAPANESE;
}

// The CJK font that draws a substitutable font (0 to 9, 28, 29) in
// Chinese, Korean and Japanese: 28 for fonts 0 to 2, 29 for all others.
int CjkStandIn(int font) { return font >= 0 && font <= 2 ? kFontCjkSmall : kFontCjkLarge; }

// Starts at one, so an empty text is one line and "a\n" is two, as many as DrawCString goes
// through. The text must not be null.
int LineCount(const char* text)
{
    int lines = 1;
    for (const char* at = text; *at; ++at)
        lines += *at == '\n';
    return lines;
}

} // namespace

CGText::CGText()
{
    const TextStyle style = DefaultTextStyle();
    m_font = style.font;
    m_alignment = style.alignment;
    m_fontObject.SetFont(m_font);
    m_fontObject.SetBackground(style.background);
    m_fontObject.SetForeground(style.text);
}

int CGText::SetStyle(const TextStyle& style)
{
    SetOffset(style.xOffset, style.yOffset);
    SetFont(style.font);
    m_alignment = style.alignment;
    m_reserved = style.reserved;
    m_reservedByte = style.reservedByte;
    // The flag goes in before the paper, because SetBackground puts 0 in place of the colour while
    // the flag is set; in the other order an opaque style after a transparent one would keep
    // transparent paper.
    SetTransparent(style.transparent != 0);
    m_rightJustify = style.rightJustify;
    SetBackground(style.background);
    SetForeground(style.text);
    return 1;
}

void CGText::SetOffset(int x, int y)
{
    m_xOffset = x;
    m_yOffset = y;
}

void CGText::SetFont(int index)
{
    m_font = index;
    if (m_fontObject.GetFont() != index)
        m_fontObject.SetFont(index);
}

// Clearing the flag does not bring the old paper back; the next SetBackground does.
void CGText::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    if (transparent)
        m_fontObject.SetBackground(0x00000000);
}

void CGText::SetBackground(Colour colour) { m_fontObject.SetBackground(m_transparent ? Colour(0) : colour); }

void CGText::SetForeground(Colour colour) { m_fontObject.SetForeground(colour); }

void CGText::ChooseFont(bool cjk)
{
    int font = m_font;
    if (cjk && m_fontObject.IsSubstitutable() && IsCjkLanguage(cLanguage::GetCurrentLanguage()))
        font = CjkStandIn(m_font);
    if (m_fontObject.GetFont() == font)
        return;
    m_fontObject.SetFont(font);
    if (m_transparent)
        m_fontObject.SetBackground(0x00000000);
}

// Centring wins over right-justify. With w 100 and a line of 60, 40 pixels are free: centred, the
// line starts 20 from the left; right-justified, 39, so that it ends at 99 and passes the strict
// right-edge test of the drawing.
int CGText::LineStart(int left, int w, int lineWidth) const
{
    const int free = std::max(w - lineWidth, 0);
    if (CentresHorizontally(m_alignment))
        return left + free / 2;
    if (m_rightJustify == 1 && free > 0)
        return left + free - 1;
    return left;
}

// Inside the box at both ends: a right-justified line keeps its margin
// from the right edge and starts no further left than the box.
bool CGText::LineFits(int lineWidth, int w) const
{
    // The box's x is left out, as it moves line and box alike. A line exactly w wide does not fit.
    const int start = LineStart(m_xOffset, w, lineWidth);
    return start >= 0 && start + lineWidth < w;
}

int CGText::GetWidth(const cMString& text)
{
    ChooseFont(true);
    int widest = 0;
    int width = 0;
    for (uint16_t unit : text.Units()) {
        // A line feed sets the width back to 0; the widest is updated at each character, so a last
        // line without a feed counts too.
        width = unit == '\n' ? 0 : width + m_fontObject.GetCharWidth(unit);
        widest = std::max(widest, width);
    }
    return widest;
}

// Grows a line by one character at a time and breaks it once it stops fitting. With 8-pixel
// characters, w 50 and no offset, "abc defg" overflows at f (7 x 8 = 56); the last blank with a
// fitting head is at index 3, so "abc" is written, the blank dropped, and "def" goes on to take g.
cMString CGText::Wrap(const cMString& text, int w)
{
    ChooseFont(true);
    std::vector<uint16_t> wrapped;
    std::vector<uint16_t> line;
    auto widthOf = [this](const std::vector<uint16_t>& units, size_t from, size_t to) {
        int width = 0;
        for (size_t i = from; i < to; ++i)
            width += m_fontObject.GetCharWidth(units[i]);
        return width;
    };
    // Writes out the units before index to and a line feed, then keeps the line from resume on;
    // resume is to + 1 where a blank is dropped.
    auto endLine = [&](size_t to, size_t resume) {
        wrapped.insert(wrapped.end(), line.begin(), line.begin() + static_cast<long>(to));
        wrapped.push_back('\n');
        line.erase(line.begin(), line.begin() + static_cast<long>(resume));
    };
    for (uint16_t unit : text.Units()) {
        if (unit == '\n') {
            endLine(line.size(), line.size());
            continue;
        }
        line.push_back(unit);
        // Each pass takes at least one character out of the line, so the loop ends, at the latest
        // with a single character, which stays even if it does not fit.
        while (line.size() > 1 && !LineFits(widthOf(line, 0, line.size()), w)) {
            // The last blank whose text before it fits, else the character.
            size_t blank = line.size() - 1;
            // Index 0 is no break point: a blank there would leave an empty line.
            while (blank > 0 && (line[blank] != ' ' || !LineFits(widthOf(line, 0, blank), w)))
                --blank;
            if (blank > 0)
                endLine(blank, blank + 1);
            else
                endLine(line.size() - 1, line.size() - 1);
        }
    }
    wrapped.insert(wrapped.end(), line.begin(), line.end());
    cMString result;
    for (uint16_t unit : wrapped)
        result += cMString(static_cast<unsigned short>(unit));
    return result;
}

// Treats each line by itself and keeps the line feeds. With 8-pixel characters and ellipsis, w 50
// and no offset, "abcdefgh" is 64 wide, 72 with the ellipsis; dropping a, b and c gives 48, so
// "defgh" stays behind the ellipsis. If nothing fits, the ellipsis stands alone.
cMString CGText::KeepEnd(const cMString& text, int w)
{
    constexpr uint16_t kEllipsis = 0x2026;
    ChooseFont(true);
    const std::vector<uint16_t>& units = text.Units();
    cMString kept;
    for (size_t start = 0; start <= units.size();) {
        const size_t end = std::find(units.begin() + static_cast<long>(start), units.end(), '\n') - units.begin();
        int width = 0;
        for (size_t i = start; i < end; ++i)
            width += m_fontObject.GetCharWidth(units[i]);
        size_t from = start;
        if (!LineFits(width, w)) {
            // The ellipsis and the longest end that fits behind it.
            width += m_fontObject.GetCharWidth(kEllipsis);
            while (from < end && !LineFits(width, w))
                width -= m_fontObject.GetCharWidth(units[from++]);
            kept += cMString(static_cast<unsigned short>(kEllipsis));
        }
        for (size_t i = from; i < end; ++i)
            kept += cMString(static_cast<unsigned short>(units[i]));
        if (end < units.size())
            kept += cMString(static_cast<unsigned short>('\n'));
        start = end + 1;
    }
    return kept;
}

// Vertical centring takes the block as a whole: two lines of 16 in h 50 leave 18 free and start 9
// below y. The offsets move the text but not the box, so the right-edge test still uses x + w.
int CGText::DrawText(int x, int y, int w, int h, const cMString& text)
{
    ChooseFont(true);
    const int lineHeight = m_fontObject.GetLineHeight();
    int top = y;
    if (CentresVertically(m_alignment)) {
        const int lines = text.LineCount();
        int free = h - lines * lineHeight;
        if (free < 0) {
            KTR_DIAG(stderr, 0, "text taller than window. l:%d y:%d h:%d sp:%d st:%d str:__%s__\n", lines, y,
                     lineHeight, 0, free, text.c_str());
            free = 0;
        }
        top += free / 2;
    }
    top += m_yOffset;

    // A line costs what the box shows of it: it is measured only until it
    // fills the box (the rest moves no line start), and drawing stops at
    // its first character that does not fit (no later one can).
    const std::vector<uint16_t>& units = text.Units();
    uint16_t previous = 0;
    int previousX = 0, previousWidth = 0;
    for (size_t start = 0; start <= units.size(); top += lineHeight) {
        int lineWidth = 0;
        for (size_t i = start; i < units.size() && units[i] != '\n' && lineWidth < w; ++i)
            lineWidth += m_fontObject.GetCharWidth(units[i]);
        int x0 = LineStart(x + m_xOffset, w, lineWidth);
        size_t i = start;
        for (; i < units.size() && units[i] != '\n'; ++i) {
            const uint16_t code = units[i];
            const int width = m_fontObject.GetCharWidth(code);
            if (x0 + width >= x + w) {
                KTR_DIAG(stderr, 0, "too wide for window:%c last:%c lx:%d sx:%d x:%d w:%d str:__%s__\n",
                         static_cast<char>(code), static_cast<char>(previous), x, w, previousX, previousWidth,
                         text.c_str());
                break;
            }
            putchar(x0, top, width, lineHeight, code);
            previous = code;
            previousX = x0;
            previousWidth = width;
            x0 += width;
        }
        // Searches on from where drawing stopped, which skips the rest of a cut line. Without
        // another feed, start becomes size + 1 and the loop ends; a final feed still gives an
        // empty last line.
        start = std::find(units.begin() + static_cast<long>(i), units.end(), '\n') - units.begin() + 1;
    }
    return 1;
}

int CGText::DrawCString(int x, int y, int w, int h, const char* text)
{
    if (!text)
        return 1;
    // Puts the renderer's own font back if a 16-bit call left the CJK one in place.
    ChooseFont(false);
    const int lineHeight = m_fontObject.GetLineHeight();
    const int lines = LineCount(text);
    int top = y;
    if (CentresVertically(m_alignment)) {
        int free = h - lines * lineHeight;
        if (free < 0) {
            KTR_DIAG(stderr, 0, "text taller than window. l:%d y:%d h:%d sp:%d st:%d\n", lines, y, lineHeight, 0,
                     free);
            free = 0;
        }
        top += free / 2;
    }
    for (const char* line = text; line; top += lineHeight) {
        const char* end = std::strchr(line, '\n');
        const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        // Measured until wider than the box, drawn until a character does
        // not fit, as DrawText.
        int lineWidth = 0;
        // The limit is <= w, so that measuring stops only beyond the box and the report below can
        // tell a line that is too wide from one that just fills it. The cast keeps bytes from 128
        // up positive where char is signed.
        for (size_t i = 0; i < length && lineWidth <= w; ++i)
            lineWidth += m_fontObject.GetCharWidth(static_cast<unsigned char>(line[i]));
        if (lineWidth > w)
            KTR_DIAG(stderr, 0, "text wider than window.\n");
        int x0 = LineStart(x, w, lineWidth);
        for (size_t i = 0; i < length; ++i) {
            const unsigned char code = static_cast<unsigned char>(line[i]);
            const int width = m_fontObject.GetCharWidth(code);
            if (x0 + width >= x + w)
                break;
            putchar(x0, top, width, lineHeight, code);
            x0 += width;
        }
        line = end ? end + 1 : nullptr;
    }
    return 1;
}

bool CGText::PutChar(int x, int y, uint16_t code)
{
    ChooseFont(true);
    return putchar(x, y, m_fontObject.GetCharWidth(code), m_fontObject.GetLineHeight(), code);
}

bool CGText::putchar(int x, int y, int w, int h, uint32_t code)
{
    const Colour* cell = m_fontObject.RenderGlyph(code);
    // The cell never exceeds the glyph raster the font renders into.
    const bool fits = w >= 0 && h >= 0 && static_cast<long>(w) * h <= kGlyphRasterPixels;
    // The size is tested first, so a cell larger than the raster is not handed to the blit.
    if (!fits || !BlitOverBackground({x, y}, {w, h}, cell)) {
        KTR_DIAG(stderr, 0, "offscreen at CGText::putchar x:%d y:%d w:%d h:%d\n", x, y, w, h);
        return false;
    }
    return true;
}

int CGText::GetLineWidth(const char* text) const
{
    int width = 0;
    for (const char* at = text; at && *at && *at != '\n'; ++at)
        width += m_fontObject.GetCharWidth(static_cast<unsigned char>(*at));
    return width;
}

int CGText::GetCStringWidth(const char* text) const { return m_fontObject.GetStringWidth(text); }

int CGText::GetTextExtent(const cMString& text) const
{
    return cGFont::GetStringExtent(m_fontObject.GetFont(), text);
}
