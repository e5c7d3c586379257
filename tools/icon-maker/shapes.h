// Inside-tests of the maker's own shapes, on points in pixel units, for
// SampledMask (mask.h). Only the four arithmetic operations: the same
// list gives the same pictures on every machine.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

struct sPoint {
    double x, y;
};

inline bool InDisc(sPoint centre, double radius, sPoint p)
{
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    return dx * dx + dy * dy <= radius * radius;
}

inline bool InRect(double left, double top, double width, double height, sPoint p)
{
    return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
}

inline bool InRoundRect(double left, double top, double width, double height, double radius, sPoint p)
{
    if (!InRect(left, top, width, height, p))
        return false;
    const sPoint corner = {std::clamp(p.x, left + radius, left + width - radius),
                           std::clamp(p.y, top + radius, top + height - radius)};
    return InDisc(corner, radius, p);
}

// Even-odd rule over the closed polygon (any container of corners).
template <class tCorners>
bool InPolygon(const tCorners& corners, sPoint p)
{
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const sPoint a = corners[i], b = corners[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

// Within halfWidth of the segment from a to b.
inline bool NearSegment(sPoint a, sPoint b, double halfWidth, sPoint p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double along = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = a.x + along * dx - p.x, ey = a.y + along * dy - p.y;
    return ex * ex + ey * ey <= halfWidth * halfWidth;
}

// The ten corners of a five-pointed star of the outer radius, a point up.
inline std::array<sPoint, 10> Star(sPoint centre, double radius)
{
    // Unit corners from the top point clockwise, outer points and the inner
    // corners between them (inner radius 0.381966), at steps of 36°.
    static const sPoint kUnit[10] = {
        {0.0, -1.0},            {0.224514, -0.309017}, {0.951057, -0.309017}, {0.363271, 0.118034},
        {0.587785, 0.809017},   {0.0, 0.381966},       {-0.587785, 0.809017}, {-0.363271, 0.118034},
        {-0.951057, -0.309017}, {-0.224514, -0.309017},
    };
    std::array<sPoint, 10> corners;
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = {centre.x + radius * kUnit[i].x, centre.y + radius * kUnit[i].y};
    return corners;
}
