// Counts the library answers in an int (bit widths, limb and element counts)
// are worked out in 64 bits; a result that would not fit stops at the nearest
// int limit instead of wrapping.
#pragma once

#include <climits>
#include <cstdint>

inline int saturate(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
