#pragma once

// The density and metaball fields written out literally, the reference for
// the meshing methods' sums in tests and benchmarks: every one of the first
// points tested for every sample, in order.

#include "geometry/SDFEngine.h"
#include "geometry/Vec3.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace literal {

// The density term of a point at distance d (the reach is 3 radius).
inline float densityKernel(float d, float radius)
{
    const float R = radius * 3.0f;
    return std::exp(-(d * d) / (R * R));
}

inline float metaballKernel(float d, float radius)
{
    return radius * radius / (d * d + 0.0001f);
}

// 0.5 - the sum of kernel(d, radius) over the first `cap` points nearer than
// `reach`, over their bounds widened by `margin`; points must not be empty.
inline SDFEngine pointSumField(const std::vector<Vec3>& points, size_t cap, float margin, float reach,
                               float (*kernel)(float, float), float radius)
{
    const std::vector<Vec3> used(points.begin(),
                                 points.begin() + static_cast<std::ptrdiff_t>(std::min(points.size(), cap)));
    Vec3 lo = used[0], hi = used[0];
    for (const Vec3& p : used) {
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return SDFEngine(
        [used, reach, kernel, radius](const Vec3& q) {
            float sum = 0.0f;
            for (const Vec3& p : used) {
                const float d = (q - p).length();
                if (d < reach)
                    sum += kernel(d, radius);
            }
            return 0.5f - sum;
        },
        Vec3(lo.x - margin, lo.y - margin, lo.z - margin), Vec3(hi.x + margin, hi.y + margin, hi.z + margin));
}

} // namespace literal
