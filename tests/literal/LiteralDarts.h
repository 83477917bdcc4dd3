#pragma once

// Dart throwing written out literally, the reference for the dart board in
// tests and benchmarks: every candidate tested against every kept point.

#include "geometry/RandomDraws.h"
#include "geometry/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace literal {

// The samplers' candidate: z, then y, then x, each uniform in [-a, a).
inline Vec3 candidateInCube(std::mt19937& g, float a)
{
    const float z = draws::uniformFloat(g, -a, a);
    const float y = draws::uniformFloat(g, -a, a);
    const float x = draws::uniformFloat(g, -a, a);
    return Vec3(x, y, z);
}

// Up to `attempts` candidates from next(), each kept when no kept point lies
// nearer than d, until n points are kept; `kept` holds the points kept before.
template <class Next>
std::vector<Vec3> dartScan(Next next, float d, int64_t n, int64_t attempts, std::vector<Vec3> kept = {})
{
    for (int64_t t = 0; t < attempts && static_cast<int64_t>(kept.size()) < n; ++t) {
        const Vec3 c = next();
        bool keeps = true;
        for (const Vec3& p : kept)
            if ((c - p).length() < d) {
                keeps = false;
                break;
            }
        if (keeps)
            kept.push_back(c);
    }
    return kept;
}

// The same over a list of candidates.
inline std::vector<Vec3> dartScan(const std::vector<Vec3>& candidates, float d, size_t n)
{
    size_t i = 0;
    return dartScan([&] { return candidates[i++]; }, d, static_cast<int64_t>(n),
                    static_cast<int64_t>(candidates.size()));
}

} // namespace literal
