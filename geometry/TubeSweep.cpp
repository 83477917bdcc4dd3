/*
 * Sweeps a circle of sides vertices along a polyline to make a tube. Each kept segment gets one
 * ring at its start point, framed by its direction and an up vector, and neighbouring rings are
 * then joined into quads. Because short segments may be dropped, ring indices count kept rings
 * rather than curve points.
 */
#include "geometry/TubeSweep.h"

#include "geometry/Steps.h"

#include <cmath>

Mesh TubeSweep::sweep(const std::vector<Vec3>& curve) const
{
    Mesh mesh;
    const size_t m = curve.size();
    // An open curve of m points has m − 1 segments, and fewer than two points give none. A closed
    // curve adds the segment from the last point back to the first.
    const size_t segments = closed ? m : (m >= 2 ? m - 1 : 0);
    const auto K = static_cast<uint32_t>(sides > 0 ? sides : 0);

    // rings
    uint32_t rings = 0;
    for (size_t i = 0; i < segments; ++i) {
        const Vec3& p = curve[i];
        const Vec3& q = curve[(i + 1) % m];
        const Vec3 d = q - p;
        const float len = d.length();
        if (skipShort && len < 0.001f)
            continue;
        const Vec3 t = normalise ? d.normalizedUnlessZero() : d;

        Vec3 up;
        if (planar)
            up = Vec3(0.0f, 0.0f, 1.0f);
        else
            up = std::fabs(t.y) < upSwitch ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);

        const Vec3 n = t.cross(up).normalizedUnlessZero();
        const Vec3 b = normaliseBinormal ? n.cross(t).normalizedUnlessZero() : n.cross(t);

        for (uint32_t j = 0; j < K; ++j) {
            float c = 1.0f, s = 0.0f;
            if (j != 0) {
                const float phi = steps::fullTurn(static_cast<int>(j), static_cast<int>(K));
                c = std::cos(phi);
                s = std::sin(phi);
            }
            mesh.vertices.emplace_back((n * c) * radius + (b * s) * radius + p);
        }
        ++rings;
    }

    // joins, in the order the rings were made
    const uint32_t joins = closed ? rings : (rings >= 2 ? rings - 1 : 0);
    for (uint32_t k = 0; k < joins; ++k) {
        const uint32_t k2 = (k + 1) % rings;
        for (uint32_t j = 0; j < K; ++j) {
            const uint32_t j1 = (j + 1) % K;
            const uint32_t a = K * k + j, a1 = K * k + j1;
            const uint32_t c = K * k2 + j, c1 = K * k2 + j1;
            mesh.triangles.push_back({a, c, a1});
            mesh.triangles.push_back({a1, c, c1});
        }
    }
    mesh.computeNormals();
    return mesh;
}
