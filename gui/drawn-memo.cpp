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

// The window's rows in the back buffer, clipped to the screen: visit(row
// start, row bytes, row index) for each; false when nothing is on screen.
template <class tVisit>
bool EachRow(const Geometry& geometry, tVisit visit)
{
    const int x0 = std::max(0, geometry.x);
    const int y0 = std::max(0, geometry.y);
    const int x1 = std::min(cScreenBuffer::kWidth, geometry.x + geometry.width);
    const int y1 = std::min(cScreenBuffer::kHeight, geometry.y + geometry.height);
    if (x1 <= x0 || y1 <= y0)
        return false;
    const size_t bytes = static_cast<size_t>(x1 - x0) * cScreenBuffer::kBytesPerPixel;
    for (int y = y0; y < y1; ++y)
        if (!visit(cScreenBuffer::BackPixels() + static_cast<size_t>(y) * cScreenBuffer::kLineLength +
                       static_cast<size_t>(x0) * cScreenBuffer::kBytesPerPixel,
                   bytes, static_cast<size_t>(y - y0)))
            return true;
    return true;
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
    // Rows no drawing touched since hold what they held.
    const long long top = m_geometry.y;
    if (!cScreenBuffer::RowsMarkedSince(top, top + m_geometry.height, m_serial))
        return true;
    bool same = true;
    EachRow(m_geometry, [&](const uint8_t* row, size_t bytes, size_t index) {
        same = std::memcmp(row, m_pixels.data() + index * bytes, bytes) == 0;
        return same;
    });
    return same;
}

void cDrawnMemo::Note(const cGWindow& window, const std::string& key)
{
    m_key = key;
    m_geometry = window.GetGeometry();
    m_serial = cScreenBuffer::DrawSerial();
    m_pixels.clear();
    m_noted = EachRow(m_geometry, [&](const uint8_t* row, size_t bytes, size_t) {
        m_pixels.insert(m_pixels.end(), row, row + bytes);
        return true;
    });
}

void NoteWindowInput() { ++g_windowInputs; }
unsigned WindowInputCount() { return g_windowInputs; }
