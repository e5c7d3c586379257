// Coverage masks: how much of each pixel a shape covers, 0 to 255. Shapes
// come from the symbol font (symbol-font.h) or from inside-tests on points,
// sampled 8 × 8 times a pixel; both paint onto a canvas (paint.h).
#pragma once

#include <cstdint>
#include <vector>

class cMask {
public:
    cMask(int width, int height)
        : m_width(width), m_height(height), m_cover(static_cast<size_t>(width) * static_cast<size_t>(height), 0)
    {
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Off the mask: nothing covered.
    int At(int x, int y) const
    {
        return x >= 0 && x < m_width && y >= 0 && y < m_height ? m_cover[Index(x, y)] : 0;
    }
    void Set(int x, int y, int cover) { m_cover[Index(x, y)] = static_cast<uint8_t>(cover); }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x); }

    int m_width;
    int m_height;
    std::vector<uint8_t> m_cover;
};

constexpr int kSamples = 8;

// The mask of a shape given by an inside-test on points in pixel units (the
// pixel (x, y) spans x to x + 1), sampled kSamples × kSamples times a pixel.
template <class tInside>
cMask SampledMask(int width, int height, tInside inside)
{
    cMask mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            mask.Set(x, y, (hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    return mask;
}
