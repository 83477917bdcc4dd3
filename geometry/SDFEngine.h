#pragma once

#include "geometry/Vec3.h"

#include <functional>

// A field over a sampling box: negative inside, the surface is its zero
// level. The polygonisers read only boundsMax.x of the high corner.
class SDFEngine {
public:
    std::function<float(const Vec3&)> sdf;
    Vec3 boundsMin;
    Vec3 boundsMax;
    // Kept for callers that set it; the polygonisers don't read it.
    float epsilon = 0.001f;

    // The unit sphere |p| - 1 in the box -5..5.
    SDFEngine();
    SDFEngine(std::function<float(const Vec3&)> field, const Vec3& low, const Vec3& high,
              float tolerance = 0.001f);
};
