// Screen colours and the small point type of the GUI toolkit.
//
// A Colour is four bytes in memory, blue, green, red, alpha, read together
// as 0xAARRGGBB. The program keeps each channel in 6 bits (0..63 in the low
// bits of its byte; white is 0xff3f3f3f). The value 0x00000000 means "no
// fill"; an alpha of 0 marks a transparent pixel in block transfers only.
#pragma once

#include <cstdint>

struct Colour {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;

    constexpr Colour() = default;
    // From 0xAARRGGBB, so that tables can list colours as numbers.
    constexpr Colour(uint32_t value)
        : blue(static_cast<uint8_t>(value)), green(static_cast<uint8_t>(value >> 8)),
          red(static_cast<uint8_t>(value >> 16)), alpha(static_cast<uint8_t>(value >> 24))
    {
    }
    constexpr uint32_t Value() const
    {
        return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
               static_cast<uint32_t>(green) << 8 | blue;
    }
};
// Byte alignment: a Colour may sit at any offset of a record or a buffer.
static_assert(sizeof(Colour) == 4 && alignof(Colour) == 1, "a colour is four bytes");

// Equality of blue, green, red and alpha.
constexpr bool ColourEquals(Colour a, Colour b) { return a.Value() == b.Value(); }
constexpr bool ColourDiffers(Colour a, Colour b) { return !ColourEquals(a, b); }
constexpr bool operator==(Colour a, Colour b) { return ColourEquals(a, b); }
constexpr bool operator!=(Colour a, Colour b) { return ColourDiffers(a, b); }

// Blue, green and red plus the amount, at most 255; alpha unchanged.
Colour ColourBrighten(Colour colour, int amount);
// Blue, green and red minus the amount, at least 0; alpha unchanged.
Colour ColourDarken(Colour colour, int amount);
// Percent 0 (or less) gives a, 100 (or more) gives b; in between every byte
// moves from a towards b by percent of the distance, the magnitude of the
// move rounded half up (alpha too).
Colour ColourBlend(Colour a, Colour b, int percent);
// 0xAARRGGBB becomes 0xAABBGGRR.
Colour ColourSwapRedBlue(Colour colour);

// A position or a size: two signed 32-bit integers. The comparisons hold
// only when they hold for both members.
struct Point {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Point() = default;
    constexpr Point(int32_t px, int32_t py) : x(px), y(py) {}

    constexpr Point operator+(int32_t n) const { return {x + n, y + n}; }
    constexpr Point operator+(Point p) const { return {x + p.x, y + p.y}; }
    constexpr Point operator-(int32_t n) const { return {x - n, y - n}; }
    constexpr Point operator-(Point p) const { return {x - p.x, y - p.y}; }
    constexpr bool operator==(Point p) const { return x == p.x && y == p.y; }
    constexpr bool operator!=(Point p) const { return !(*this == p); }
    constexpr bool operator<(Point p) const { return x < p.x && y < p.y; }
    constexpr bool operator<=(Point p) const { return x <= p.x && y <= p.y; }
    constexpr bool operator>=(Point p) const { return x >= p.x && y >= p.y; }
    constexpr bool operator>(Point p) const { return x > p.x && y > p.y; }
};
