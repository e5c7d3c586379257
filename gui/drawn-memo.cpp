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
    return key == m_key && PixelsUnchanged(window);
}

bool cDrawnMemo::PixelsUnchanged(const cGWindow& window) const
{
    if (!m_noted || !SameGeometry(window.GetGeometry(), m_geometry))
        return false;
    // Only where drawing may have touched since can the pixels differ.
    const size_t rowBytes = static_cast<size_t>(m_right - m_left) * cScreenBuffer::kBytesPerPixel;
    bool same = true;
    cScreenBuffer::EachPartMarkedSince(
        m_geometry.x, m_geometry.y, m_geometry.width, m_geometry.height, m_serial, [&](int x0, int y0, int x1, int y1) {
            const size_t bytes = static_cast<size_t>(x1 - x0) * cScreenBuffer::kBytesPerPixel;
            const size_t column = static_cast<size_t>(x0 - m_left) * cScreenBuffer::kBytesPerPixel;
            for (int y = y0; y < y1 && same; ++y)
                same = std::memcmp(BackPixel(x0, y), m_pixels.data() + static_cast<size_t>(y - m_top) * rowBytes + column,
                                   bytes) == 0;
            return same;
        });
    if (same)
        m_serial = cScreenBuffer::DrawSerial();
    return same;
}

void cDrawnMemo::Note(const cGWindow& window, const std::string& key)
{
    m_key = key;
    m_geometry = window.GetGeometry();
    m_serial = cScreenBuffer::DrawSerial();
    // The window's part on the screen.
    m_left = std::max(0, m_geometry.x);
    m_top = std::max(0, m_geometry.y);
    m_right = std::min(cScreenBuffer::kWidth, m_geometry.x + m_geometry.width);
    const int bottom = std::min(cScreenBuffer::kHeight, m_geometry.y + m_geometry.height);
    m_pixels.clear();
    m_noted = m_right > m_left && bottom > m_top;
    if (!m_noted)
        return;
    const size_t rowBytes = static_cast<size_t>(m_right - m_left) * cScreenBuffer::kBytesPerPixel;
    for (int y = m_top; y < bottom; ++y)
        m_pixels.insert(m_pixels.end(), BackPixel(m_left, y), BackPixel(m_left, y) + rowBytes);
}

void NoteWindowInput() { ++g_windowInputs; }
unsigned WindowInputCount() { return g_windowInputs; }
