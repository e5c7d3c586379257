#include "gui/xpm-image.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "gui/raster.h"
#include "gui/screen-buffer.h"
#include "utility/log.h"

namespace {

// A 6-bit channel at or below this is "dark" in a dark-transparent image.
constexpr int kDarkLimit = 7;

// Line n of the image; a line the image lacks reads as empty.
const char* LineOf(const sXpmSource& source, int n)
{
    return n >= 0 && n < source.lineCount && source.lines[n] ? source.lines[n] : "";
}

// The value of up to six hexadecimal digits.
uint32_t HexValue(const char* digits)
{
    uint32_t value = 0;
    for (int i = 0; i < 6; ++i) {
        const char c = digits[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

// "#RRGGBB" as a screen colour.
Colour ColourOf(uint32_t rgb, bool darkTransparent)
{
    Colour colour;
    colour.red = static_cast<uint8_t>((rgb >> 16 & 0xff) >> 2);
    colour.green = static_cast<uint8_t>((rgb >> 8 & 0xff) >> 2);
    colour.blue = static_cast<uint8_t>((rgb & 0xff) >> 2);
    if (!darkTransparent) {
        colour.alpha = 255;
    } else {
        const uint8_t brightest = std::max({colour.red, colour.green, colour.blue});
        colour.alpha = brightest <= kDarkLimit ? 0 : brightest;
    }
    return colour;
}

// A code of up to four characters as a number: its characters up to the
// first NUL, at most cpp of them, as strncmp compares two codes.
uint32_t CodeKey(const char* code, size_t cpp)
{
    uint32_t key = 0;
    for (size_t i = 0; i < cpp && code[i] != '\0'; ++i)
        key |= static_cast<uint32_t>(static_cast<unsigned char>(code[i])) << (8 * i);
    return key;
}

// The colours by code, sorted; of two colours with one code the first
// defined stands.
class cColourIndex {
public:
    cColourIndex(const XpmColourEntry* colours, int count, size_t cpp)
    {
        m_codes.reserve(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k)
            m_codes.push_back({CodeKey(colours[k].code, cpp), colours[k].colour});
        std::stable_sort(m_codes.begin(), m_codes.end(), ByKey);
        m_codes.erase(std::unique(m_codes.begin(), m_codes.end(),
                                  [](const sCode& a, const sCode& b) { return a.key == b.key; }),
                      m_codes.end());
    }

    // Transparent black for a code no colour defines.
    Colour Find(uint32_t key) const
    {
        const auto found = std::lower_bound(m_codes.begin(), m_codes.end(), sCode{key, Colour()}, ByKey);
        return found != m_codes.end() && found->key == key ? found->colour : Colour();
    }

private:
    struct sCode {
        uint32_t key;
        Colour colour;
    };
    static bool ByKey(const sCode& a, const sCode& b) { return a.key < b.key; }
    std::vector<sCode> m_codes;
};

// An array of count zeroed elements; null when it cannot be had.
template <class T>
std::unique_ptr<T[]> Allocate(long long count)
{
    if (count < 0 || static_cast<unsigned long long>(count) > SIZE_MAX / sizeof(T))
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count)]());
}

} // namespace

void ParseXpmValues(int n, const char* text, int* values)
{
    for (int i = 0; i < n; ++i) {
        const char* start = text ? std::strpbrk(text, "+-0123456789") : nullptr;
        if (!start) {
            values[i] = 0;
            continue;
        }
        const long value = std::strtol(start, nullptr, 10);
        values[i] = static_cast<int>(std::clamp(value, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX)));
        text = std::strchr(start + 1, ' ');
    }
}

cXpmImage::cXpmImage(const cXpmImage& other)
    : m_width(other.m_width), m_height(other.m_height), m_colourCount(other.m_colourCount),
      m_charsPerPixel(other.m_charsPerPixel), m_iconId(other.m_iconId)
{
    LoadXpmIcon(m_iconId);
}

cXpmImage& cXpmImage::operator=(const cXpmImage& other)
{
    if (this == &other)
        return *this;
    m_colours.reset();
    m_pixels.reset();
    m_width = other.m_width;
    m_height = other.m_height;
    m_colourCount = other.m_colourCount;
    m_charsPerPixel = other.m_charsPerPixel;
    m_iconId = other.m_iconId;
    LoadXpmIcon(m_iconId);
    return *this;
}

int cXpmImage::LoadXpmIcon(IconId id)
{
    if (id < 0 || id >= kIconCount)
        return 1;
    return LoadXpm(IconTable[id], id);
}

int cXpmImage::LoadXpm(const sXpmSource& source, IconId id)
{
    m_iconId = id;
    int values[4];
    ParseXpmValues(4, LineOf(source, 0), values);
    m_width = values[0];
    m_height = values[1];
    m_colourCount = values[2];
    m_charsPerPixel = std::min(values[3], kMaxCharsPerPixel);

    // The pixels are replaced only together with the colour table.
    m_colours = Allocate<XpmColourEntry>(m_colourCount);
    if (m_colours)
        m_pixels = m_width < 0 || m_height < 0
                       ? nullptr
                       : Allocate<Colour>(static_cast<long long>(m_width) * m_height);
    if (!IsLoaded() || (m_width == 0 && m_height == 0 && m_colourCount == 0))
        return 1;

    const size_t cpp = static_cast<size_t>(std::max(m_charsPerPixel, 0));
    for (int k = 1; k <= m_colourCount; ++k) {
        const char* line = LineOf(source, k);
        XpmColourEntry& entry = m_colours[k - 1];
        const size_t codeLength = strnlen(line, cpp);
        std::memcpy(entry.code, line, codeLength);
        if (const char* hash = std::strchr(line + codeLength, '#'))
            entry.colour = ColourOf(HexValue(hash + 1), source.darkTransparent != 0);
        else if (!std::strstr(line, "None"))
            KTR_DIAG(stderr, 2, "xpm parse error:%s\n", line);
    }

    // Neighbouring pixels mostly share a code: the last one found is kept.
    const cColourIndex index(m_colours.get(), m_colourCount, cpp);
    uint32_t lastKey = CodeKey("", cpp);
    Colour lastColour = index.Find(lastKey);
    for (int y = 0; y < m_height; ++y) {
        const char* row = LineOf(source, m_colourCount + 1 + y);
        const size_t length = std::strlen(row);
        for (int x = 0; x < m_width; ++x) {
            const size_t at = static_cast<size_t>(x) * cpp;
            const uint32_t key = CodeKey(at < length ? row + at : "", cpp);
            if (key != lastKey) {
                lastKey = key;
                lastColour = index.Find(key);
            }
            m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = lastColour;
        }
    }
    return 1;
}

int cXpmImage::DrawAt(int x, int y) const
{
    if (!IsLoaded())
        return 0;
    BlitOverBackground({x, y}, {m_width, m_height}, m_pixels.get());
    return 1;
}

int cXpmImage::DrawClipped(int x, int y, Point clipAt, Point clipSize) const
{
    if (!IsLoaded())
        return 0;
    // Where the picture, the clip rectangle and the screen overlap; in 64
    // bits, as a far edge may lie beyond int's range.
    using tEdge = long long;
    const tEdge left = std::max<tEdge>({x, clipAt.x, 0});
    const tEdge top = std::max<tEdge>({y, clipAt.y, 0});
    const tEdge right = std::min<tEdge>({tEdge{x} + m_width, tEdge{clipAt.x} + clipSize.x, GetScreenWidth()});
    const tEdge bottom = std::min<tEdge>({tEdge{y} + m_height, tEdge{clipAt.y} + clipSize.y, GetScreenHeight()});
    if (right <= left || bottom <= top)
        return 1;
    const Colour* first = m_pixels.get() + (top - y) * m_width + (left - x);
    BlitOverBackground({static_cast<int>(left), static_cast<int>(top)},
                       {static_cast<int>(right - left), static_cast<int>(bottom - top)}, first, m_width);
    return 1;
}
