/*
 * Finds the raw panel values for a screen point by running the calibration backwards, each axis by
 * itself. Division gives an estimate, and the values around it are then tried through the forward
 * formula, so a result is accepted only if it maps exactly to the wanted pixel. The search is
 * needed because rounding and truncation make the division inexact.
 */
#include "tools/touch-inject/screen-points.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace {

// The lines of the calibration file: display points A and B, then the raw
// values (ABS_Y, ABS_X) touched there.
constexpr const char* kLineFormats[] = {"Display A:%d,%d", "Display B:%d,%d", "Touchscreen A:%d,%d",
                                        "Touchscreen B:%d,%d"};
// The driver's defaults: display A (32, 447), B (767, 32), touched at
// (407, 523) and (3720, 3633).
constexpr int kDefaults[4][2] = {{32, 447}, {767, 32}, {407, 523}, {3720, 3633}};

constexpr int kSearch = 64;

// Casting NaN or an out-of-range float to int is undefined in C++, so NaN gives 0 and the rest the
// nearest limit.
int Truncate(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(value);
}

} // namespace

cScreenPoints::cScreenPoints(const std::string& calibrationFile)
{
    int points[4][2];
    for (int i = 0; i < 4; ++i) {
        points[i][0] = kDefaults[i][0];
        points[i][1] = kDefaults[i][1];
    }
    std::ifstream file(calibrationFile);
    std::string line;
    // Line i is tried only against format i: a line that does not match keeps its default and
    // still uses up its place.
    for (int i = 0; i < 4 && std::getline(file, line); ++i) {
        int a = 0;
        int b = 0;
        if (sscanf(line.c_str(), kLineFormats[i], &a, &b) == 2) {
            points[i][0] = a;
            points[i][1] = b;
        }
    }
    m_x = {points[0][0], points[1][0], points[2][0], points[3][0]};
    m_y = {points[0][1], points[1][1], points[2][1], points[3][1]};
}

bool cScreenPoints::RawOf(int x, int y, sRawTouch& raw) const
{
    return AxisRaw(x, m_x, raw.absY) && AxisRaw(y, m_y, raw.absX);
}

bool cScreenPoints::AxisRaw(int screen, const sAxis& axis, int& raw)
{
    // The differences are taken in 64 bits, since values far apart in the file could overflow an
    // int.
    const float scale = axis.touchB == axis.touchA
                            ? 1.0f
                            : static_cast<float>(static_cast<int64_t>(axis.displayB) - axis.displayA) /
                                  static_cast<float>(static_cast<int64_t>(axis.touchB) - axis.touchA);
    const auto maps = [&](int64_t candidate) {
        const float offset = static_cast<float>(candidate - axis.touchA) * scale + 0.5f;
        return static_cast<int64_t>(axis.displayA) + Truncate(offset) == screen;
    };
    // With the defaults, screen x 400 gives 407 + 368 / 0.2219, cut to 2065, which maps back to
    // 400 at distance 0.
    const int64_t estimate =
        axis.touchA + static_cast<int64_t>(static_cast<float>(static_cast<int64_t>(screen) - axis.displayA) / scale);
    // Goes outwards from the estimate, so the nearest match wins, and the lower of two equally
    // near.
    for (int64_t distance = 0; distance <= kSearch; ++distance)
        for (const int64_t candidate : {estimate - distance, estimate + distance})
            if (candidate >= INT32_MIN && candidate <= INT32_MAX && maps(candidate)) {
                raw = static_cast<int>(candidate);
                return true;
            }
    return false;
}
