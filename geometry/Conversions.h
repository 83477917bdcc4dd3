#pragma once

// Float-to-int conversion of counts and indices. A value outside int's range
// (or NaN) would be undefined to convert; it saturates instead (NaN gives 0),
// and every value inside keeps its truncation toward zero (7.9 -> 7, -0.5 -> 0).
namespace convert {

inline int truncateToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

} // namespace convert
