// One decoded picture: an XPM image of IconTable (gui/icon-table.h) turned
// into the back buffer's pixels, drawn where its owner says.
//
// The decoder takes the subset the table uses: a values line of at least
// four integers (width, height, colour count, characters per pixel, the
// last at most 4); colour lines whose first characters-per-pixel characters
// are the code, with "#RRGGBB" or "None" later in the line; pixel rows of
// codes. Each 8-bit channel is shifted right by 2 to the screen's 6 bits.
// Alpha is 255, or, in a dark-transparent image, the largest of the three
// 6-bit channels, 0 when that is 7 or less: near-black turns transparent.
// "None", and a pixel code no colour line defines, give transparent black.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/colour.h"
#include "gui/icon-table.h"

// One colour of an image: the colour and its code of up to 4 characters.
struct XpmColourEntry {
    Colour colour;
    char code[5] = {0, 0, 0, 0, 0};
};

class cXpmImage {
public:
    static constexpr int kMaxCharsPerPixel = 4;

    // Nothing decoded: sizes 0, icon kNoIcon, no buffers.
    cXpmImage() = default;
    ~cXpmImage() = default;
    // A copy never shares buffers: it takes the sizes and the icon id and
    // decodes that icon of IconTable again.
    cXpmImage(const cXpmImage& other);
    cXpmImage& operator=(const cXpmImage& other);

    // Decodes row id of IconTable, replacing what the image held; always 1
    // (IsLoaded tells whether it produced the buffers). An id outside the
    // table decodes nothing.
    int LoadXpmIcon(IconId id);
    // The same decode of any image in the table's form, kept as icon id.
    int LoadXpm(const sXpmSource& source, IconId id);

    // Both the colour table and the pixel buffer exist.
    bool IsLoaded() const { return m_colours && m_pixels; }
    // Loaded: blits the pixels with their top-left corner at (x, y), where
    // transparent pixels take the background buffer's pixel, and gives 1;
    // else 0. The caller keeps the picture on the screen.
    int DrawAt(int x, int y) const;
    // Loaded: draws only the part of the picture placed at (x, y) that lies
    // in the clip rectangle and on the screen, and gives 1 (also when no
    // part does); else 0.
    int DrawClipped(int x, int y, Point clipAt, Point clipSize) const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetColourCount() const { return m_colourCount; }
    int GetCharsPerPixel() const { return m_charsPerPixel; }
    IconId GetIconId() const { return m_iconId; }
    // The decoded pixels, rows top down; null while not loaded.
    const Colour* GetPixels() const { return m_pixels.get(); }
    const XpmColourEntry* GetColours() const { return m_colours.get(); }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_colourCount = 0;
    int32_t m_charsPerPixel = 0;
    IconId m_iconId = kNoIcon;
    std::unique_ptr<XpmColourEntry[]> m_colours;
    std::unique_ptr<Colour[]> m_pixels;
};

// Fills the first n values from the text: each the decimal integer starting
// at the first sign or digit of the text left, the text then going on at
// the next blank after that character; 0 once no sign or digit is left.
void ParseXpmValues(int n, const char* text, int* values);
