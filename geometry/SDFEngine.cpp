/*
 * Fills the field, box corners and tolerance. The default constructor uses a fixed sphere field
 * and box; the other stores the caller's values and moves the field in.
 */
#include "geometry/SDFEngine.h"

#include <utility>

SDFEngine::SDFEngine()
    : sdf([](const Vec3& p) { return p.length() - 1.0f; }),
      boundsMin(-5.0f, -5.0f, -5.0f),
      boundsMax(5.0f, 5.0f, 5.0f),
      epsilon(0.001f)
{
}

SDFEngine::SDFEngine(std::function<float(const Vec3&)> field, const Vec3& low, const Vec3& high,
                     float tolerance)
    : sdf(std::move(field)), boundsMin(low), boundsMax(high), epsilon(tolerance)
{
}
