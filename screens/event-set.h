// Display codes as a set (codes 0 to 63): the events a screen or dialog
// answers with a drawing, as data.
#pragma once

#include <cstdint>
#include <initializer_list>

using tEventSet = uint64_t;
constexpr tEventSet EventSet(std::initializer_list<int> codes)
{
    tEventSet set = 0;
    for (int code : codes)
        set |= tEventSet{1} << code;
    return set;
}
constexpr bool InEventSet(tEventSet set, int code) { return code >= 0 && code < 64 && (set >> code & 1u) != 0; }
