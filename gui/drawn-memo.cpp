/*
 * Remembers the pixels a drawing left in the back buffer, so that a caller can tell whether
 * drawing it again would change anything. Note copies the on-screen part of an area row by row,
 * with a key and the draw serial. The queries later compare key and geometry first, then pixels,
 * and only in the parts marked as drawn on since that serial. Note belongs right after the
 * drawing, before anything else draws over the area.
 */
#include "gui/drawn-memo.h"

#include <algorithm>
#include <cstring>

#include "gui/screen-buffer.h"

namespace {

unsigned g_windowInputs = 0;

bool SameGeometry(const Geometry& a, const Geometry& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Where a pixel of the screen is in the back buffer.
const uint8_t* BackPixel(int x, int y)
{
    return cScreenBuffer::BackPixels() + static_cast<size_t>(y) * cScreenBuffer::kLineLength +
           static_cast<size_t>(x) * cScreenBuffer::kBytesPerPixel;
}

} // namespace

bool cDrawnMemo::Unchanged(const cGWindow& window, const std::string& key) const
{
    return Unchanged(window.GetGeometry(), key);
}

bool cDrawnMemo::Unchanged(const Geometry& area, const std::string& key) const
{
    return key == m_key && PixelsUnchanged(area);
}

bool cDrawnMemo::PixelsUnchanged(const cGWindow& window) const { return PixelsUnchanged(window.GetGeometry()); }

bool cDrawnMemo::PixelsUnchanged(const Geometry& area) const
{
    if (!m_noted || !SameGeometry(area, m_geometry))
        return false;
    const bool same = Same(m_left, m_top, m_right, m_bottom);
    // A full match moves the serial forward, so the next look passes over the drawing already
    // compared. After a mismatch it stays, because the parts that differ must be looked at again.
    if (same)
        m_serial = cScreenBuffer::DrawSerial();
    return same;
}

bool cDrawnMemo::BlockUnchanged(const Geometry& block, const std::string& key) const
{
    if (!m_noted || key != m_key || block.width <= 0 || block.height <= 0)
        return false;
    const int right = block.x + block.width;
    const int bottom = block.y + block.height;
    if (block.x < m_left || block.y < m_top || right > m_right || bottom > m_bottom)
        return false;
    // Other parts of the area may have changed: the serial stays.
    return Same(block.x, block.y, right, bottom);
}

bool cDrawnMemo::Same(int left, int top, int right, int bottom) const
{
    // Only where drawing may have touched since can the pixels differ.
    const size_t rowBytes = static_cast<size_t>(m_right - m_left) * cScreenBuffer::kBytesPerPixel;
    bool same = true;
    cScreenBuffer::EachPartMarkedSince(left, top, right - left, bottom - top, m_serial, [&](int x0, int y0, int x1, int y1) {
        const size_t bytes = static_cast<size_t>(x1 - x0) * cScreenBuffer::kBytesPerPixel;
        // The saved rows start at the noted corner, not at the screen's: with m_left 100, a part
        // starting at x0 110 is compared from pixel 10 of its saved row.
        const size_t column = static_cast<size_t>(x0 - m_left) * cScreenBuffer::kBytesPerPixel;
        for (int y = y0; y < y1 && same; ++y)
            same = std::memcmp(BackPixel(x0, y), m_pixels.data() + static_cast<size_t>(y - m_top) * rowBytes + column,
                               bytes) == 0;
        return same;
    });
    return same;
}

void cDrawnMemo::Note(const cGWindow& window, const std::string& key) { Note(window.GetGeometry(), key); }

void cDrawnMemo::Note(const Geometry& area, const std::string& key)
{
    m_key = key;
    m_geometry = area;
    m_serial = cScreenBuffer::DrawSerial();
    // The area's part on the screen.
    m_left = std::max(0, area.x);
    m_top = std::max(0, area.y);
    // An area at x -5 and 20 wide keeps columns 0 to 14: m_left is 0 and m_right 15, one past the
    // last.
    m_right = std::min(cScreenBuffer::kWidth, area.x + area.width);
    m_bottom = std::min(cScreenBuffer::kHeight, area.y + area.height);
    m_pixels.clear();
    // An area wholly off the screen has no pixels to compare, so later queries answer false and
    // the caller draws.
    m_noted = m_right > m_left && m_bottom > m_top;
    if (!m_noted)
        return;
    const size_t rowBytes = static_cast<size_t>(m_right - m_left) * cScreenBuffer::kBytesPerPixel;
    m_pixels.resize(rowBytes * static_cast<size_t>(m_bottom - m_top));
    for (int y = m_top; y < m_bottom; ++y)
        std::memcpy(m_pixels.data() + static_cast<size_t>(y - m_top) * rowBytes, BackPixel(m_left, y), rowBytes);
}

void NoteWindowInput() { ++g_windowInputs; }
unsigned WindowInputCount() { return g_windowInputs; }
