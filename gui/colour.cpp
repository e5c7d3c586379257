/*
 * Per-channel arithmetic on colours taken by value, so the caller's own stay unchanged.
 */
#include "gui/colour.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint8_t Clamp(long long value) { return static_cast<uint8_t>(std::clamp(value, 0LL, 255LL)); }

// a moved towards b by percent of the way, the move's magnitude rounded half up.
uint8_t Blend(uint8_t a, uint8_t b, int percent)
{
    // Rounds the magnitude and then restores the direction, so moves up and down round alike: at
    // 50 percent, 10 towards 13 moves (150 + 50) / 100 = 2 to 12, and 13 towards 10 gives 11.
    const int change = b - a;
    const int magnitude = (std::abs(change) * percent + 50) / 100;
    return static_cast<uint8_t>(change < 0 ? a - magnitude : a + magnitude);
}

} // namespace

Colour ColourBrighten(Colour colour, int amount)
{
    // Widened before adding, so an extreme amount cannot overflow int ahead of the clamp.
    colour.blue = Clamp(colour.blue + static_cast<long long>(amount));
    colour.green = Clamp(colour.green + static_cast<long long>(amount));
    colour.red = Clamp(colour.red + static_cast<long long>(amount));
    return colour;
}

Colour ColourDarken(Colour colour, int amount)
{
    colour.blue = Clamp(colour.blue - static_cast<long long>(amount));
    colour.green = Clamp(colour.green - static_cast<long long>(amount));
    colour.red = Clamp(colour.red - static_cast<long long>(amount));
    return colour;
}

Colour ColourBlend(Colour a, Colour b, int percent)
{
    // The early returns leave Blend only 1 to 99 percent, which keeps its result between both
    // channels and within a byte.
    if (percent <= 0)
        return a;
    if (percent >= 100)
        return b;
    Colour result;
    result.blue = Blend(a.blue, b.blue, percent);
    result.green = Blend(a.green, b.green, percent);
    result.red = Blend(a.red, b.red, percent);
    result.alpha = Blend(a.alpha, b.alpha, percent);
    return result;
}

Colour ColourSwapRedBlue(Colour colour)
{
    std::swap(colour.red, colour.blue);
    return colour;
}
