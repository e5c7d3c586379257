// The icon maker's drawing surface: 8-bit RGB pixels, each opaque or
// transparent ("None" in the image).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Holds a picture as a row-major array of pixels that start transparent and turn opaque once a
// colour is set. Set, Clear and the fills clip to the canvas, so a shape may run over its edges;
// At does not check, and its callers must stay within Width and Height.
struct sRgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    // Packed as 0xRRGGBB, so two colours are equal exactly when their keys are: {0x12, 0x34, 0x56}
    // gives 0x123456.
    uint32_t Key() const { return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue; }
};

struct sPixel {
    sRgb colour;
    bool none = true;
};

class cCanvas {
public:
    // Every pixel transparent.
    cCanvas(int width, int height)
        : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height))
    {
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const sPixel& At(int x, int y) const { return m_pixels[Index(x, y)]; }

    // Off the canvas nothing happens.
    void Set(int x, int y, sRgb colour)
    {
        if (x >= 0 && x < m_width && y >= 0 && y < m_height)
            m_pixels[Index(x, y)] = {colour, false};
    }
    // Back to the default pixel, transparent with a black colour beneath.
    void Clear(int x, int y)
    {
        if (x >= 0 && x < m_width && y >= 0 && y < m_height)
            m_pixels[Index(x, y)] = {};
    }
    void Fill(sRgb colour) { FillRect(0, 0, m_width, m_height, colour); }
    void FillRect(int x, int y, int w, int h, sRgb colour)
    {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                Set(column, row, colour);
    }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x); }

    int m_width;
    int m_height;
    std::vector<sPixel> m_pixels;
};
