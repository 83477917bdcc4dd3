#include "geometry/TubeSweep.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<Vec3> circle(int points, bool repeatFirst)
{
    std::vector<Vec3> c;
    const int n = repeatFirst ? points - 1 : points;
    for (int i = 0; i < points; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        c.emplace_back(std::cos(t), std::sin(t) * 0.5f, std::sin(t));
    }
    return c;
}

TEST(TubeSweep, RingAndJoinCounts)
{
    struct Case {
        TubeSweep variant;
        std::vector<Vec3> curve;
        size_t vertices;
        size_t triangles;
    };
    TubeSweep open;
    TubeSweep closed12;
    closed12.closed = true;
    closed12.sides = 12;
    TubeSweep skipping;
    skipping.closed = true;
    skipping.skipShort = true;
    skipping.planar = true;

    const Case cases[] = {
        {open, circle(101, false), 100 * 8, 99 * 16},        // open: no ring on the last point
        {closed12, circle(129, true), 129 * 12, 129 * 24},   // closed: wraps back to ring 0
        {skipping, circle(65, true), 64 * 8, 64 * 16},       // closing segment too short: skipped
        {open, {Vec3(0, 0, 0)}, 0, 0},                       // one point: nothing
        {open, {Vec3(0, 0, 0), Vec3(1, 0, 0)}, 8, 0},        // one ring, nothing to join
    };
    for (const Case& c : cases) {
        const Mesh m = c.variant.sweep(c.curve);
        EXPECT_EQ(m.vertices.size(), c.vertices);
        EXPECT_EQ(m.triangles.size(), c.triangles);
        EXPECT_TRUE(meshchecks::wellFormed(m));
    }
}

TEST(TubeSweep, RingsAreCentredOnTheSegmentStart)
{
    TubeSweep variant;
    variant.radius = 0.25f;
    const Mesh m = variant.sweep({Vec3(1, 2, 3), Vec3(1, 2, 5), Vec3(1, 2, 7)});
    ASSERT_EQ(m.vertices.size(), 16u);
    for (size_t i = 0; i < 8; ++i) {
        const Vec3 offset = m.vertices[i].position - Vec3(1, 2, 3);
        EXPECT_NEAR(offset.length(), 0.25f, 1e-6f);
        EXPECT_NEAR(offset.z, 0.0f, 1e-6f); // ring plane is normal to the segment
    }
    // j = 0 sits exactly on n = t x up = (0,0,1) x (0,1,0) = (-1,0,0)
    EXPECT_EQ(m.vertices[0].position, Vec3(0.75f, 2, 3));
}

TEST(TubeSweep, UpSwitchTestsTheRawOrUnitDirection)
{
    // A short steep segment: raw |d.y| = 0.5 < 0.9 keeps up = Y, which is
    // parallel to it; the unit direction has |t.y| = 1 and switches to X.
    const std::vector<Vec3> steep = {Vec3(0, 0, 0), Vec3(0, 0.5f, 0)};
    TubeSweep raw;
    raw.normalise = false;
    TubeSweep unit;
    const Mesh r = raw.sweep(steep), u = unit.sweep(steep);
    // raw: n = d x Y = 0, the ring collapses onto the start point
    EXPECT_EQ(r.vertices[1].position, Vec3(0, 0, 0));
    EXPECT_NEAR((u.vertices[1].position).length(), 0.05f, 1e-6f);
}

} // namespace
