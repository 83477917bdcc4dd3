/*
 * Checks VertexAnimator: key frames stay sorted by time and set the duration, applyAnimation
 * blends the positions of the two frames around a time and recomputes normals, and the animate
 * calls deform a mesh by fixed formulas. Each frame at time t holds triangleAt(t), so one expected
 * offset describes a whole frame and interpolated positions can be checked against another
 * triangleAt. withStaleNormals plants normals that a test can later check were replaced or left
 * alone.
 */
#include "export/VertexAnimator.h"
#include "tests/support/MeshChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Puts a sine at its crest, sin(π/2) = 1, so a deformation moves a vertex by its full amplitude.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Three vertices; each frame moves them to base + offset.
Mesh triangleAt(float offset)
{
    // Vertices 0 and 1 shift along X and vertex 2 along Y, so at offset 2 they sit at (2,0,0),
    // (3,0,0) and (0,3,0); for offsets above -1 the triangle faces +Z.
    Mesh mesh;
    mesh.vertices = {Vertex(Vec3(offset, 0, 0)), Vertex(Vec3(1 + offset, 0, 0)), Vertex(Vec3(0, 1 + offset, 0))};
    mesh.triangles = {{0, 1, 2}};
    return mesh;
}

// Normals the deformations must replace.
Mesh withStaleNormals(Mesh mesh)
{
    // A normal still equal to (9,9,9) afterwards shows that nothing recomputed it.
    for (Vertex& v : mesh.vertices)
        v.normal = Vec3(9.0f, 9.0f, 9.0f);
    return mesh;
}

// Only positions are compared, within 1e-6; normals are checked separately where a test needs
// them.
void expectPositions(const Mesh& mesh, const Mesh& expected)
{
    ASSERT_EQ(mesh.vertices.size(), expected.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        EXPECT_VEC3_NEAR(mesh.vertices[i].position, expected.vertices[i].position, 1e-6f);
}

// A default animator has duration 1, does not loop and has no frames, so lookup gives -1 and
// playback leaves both positions and normals untouched.
TEST(VertexAnimator, StartsEmptyAndPlaybackDoesNothing)
{
    const VertexAnimator animator;
    EXPECT_EQ(animator.duration, 1.0f);
    EXPECT_FALSE(animator.looping);
    EXPECT_FALSE(animator.hasKeyFrames());
    EXPECT_EQ(animator.findKeyFrameIndex(0.5f), -1);
    Mesh mesh = withStaleNormals(triangleAt(0.0f));
    animator.applyAnimation(mesh, 0.5f);
    EXPECT_EQ(mesh.vertices[0].normal, Vec3(9.0f, 9.0f, 9.0f));

    // A single frame has no segment either.
    VertexAnimator one;
    // Even at the frame's own time the mesh keeps offset 0 rather than taking the frame's offset
    // 5.
    one.addKeyFrame(0.0f, triangleAt(5.0f));
    EXPECT_EQ(one.findKeyFrameIndex(0.0f), -1);
    one.applyAnimation(mesh, 0.0f);
    expectPositions(mesh, triangleAt(0.0f));
}

// Frames added as 2, 0, 1 must come back in time order, with positions copied from the given mesh,
// and the duration becoming the largest time.
TEST(VertexAnimator, KeyFramesStaySortedAndSetTheDuration)
{
    VertexAnimator animator;
    for (float t : {2.0f, 0.0f, 1.0f})
        animator.addKeyFrame(t, triangleAt(t));
    ASSERT_EQ(animator.keyFrames.size(), 3u);
    EXPECT_EQ(animator.keyFrames[0].time, 0.0f);
    EXPECT_EQ(animator.keyFrames[1].time, 1.0f);
    EXPECT_EQ(animator.keyFrames[2].time, 2.0f);
    EXPECT_EQ(animator.keyFrames[1].positions[0], Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(animator.duration, 2.0f);

    // Each pair maps a time to the frame that starts its segment: exactly 1.0 starts segment 1
    // while 0.999 is still in 0, times past the end stay in the last segment (5.0 gives 1, not 2),
    // and times before the start give 0.
    const std::pair<float, int> segments[] = {{1.0f, 1}, {0.999f, 0}, {0.0f, 0}, {2.0f, 1}, {5.0f, 1}, {-3.0f, 0}};
    for (const auto& [t, index] : segments)
        EXPECT_EQ(animator.findKeyFrameIndex(t), index) << t;
}

TEST(VertexAnimator, PlaybackInterpolatesWithinTheFrames)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        std::vector<float> frames; // frame at time t holds triangleAt(t)
        bool looping;
        float t;
        float expectedOffset;
    };
    const Case cases[] = {
        {"midpoint", {0, 2}, false, 1.0f, 1.0f},
        {"past the end clamps", {0, 2}, false, 3.0f, 2.0f},
        {"before zero clamps", {0, 2}, false, -1.0f, 0.0f},
        // Before the first frame: its positions, not the last segment run backwards.
        {"before the first frame", {1, 2, 3}, false, 0.5f, 1.0f},
        {"looping wraps", {0, 2}, true, 3.0f, 1.0f},
        {"looping backwards wraps from the end", {0, 2}, true, -0.5f, 1.5f},
        // Frames at one time: the later one, not a division by zero.
        {"equal last times", {0, 1, 1}, false, 1.0f, 1.0f},
        // Duration 0 has nothing to wrap by.
        {"looping with duration 0", {0, 0}, true, 0.7f, 0.0f},
        {"not a number", {0, 2}, false, nan, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VertexAnimator animator;
        for (float t : c.frames)
            animator.addKeyFrame(t, triangleAt(t));
        animator.looping = c.looping;
        // Starting at offset -7 with stale normals makes each case prove that both positions and
        // normals came from the frames.
        Mesh mesh = withStaleNormals(triangleAt(-7.0f));
        animator.applyAnimation(mesh, c.t);
        // Guards the NaN time, equal frame times and zero duration against leaking non-finite
        // values into positions.
        EXPECT_TRUE(meshchecks::allFinite(mesh));
        expectPositions(mesh, triangleAt(c.expectedOffset));
        EXPECT_VEC3_NEAR(mesh.vertices[0].normal, Vec3(0.0f, 0.0f, 1.0f), 1e-6f);
    }
}

// The second frame lacks vertex 2. At t = 1 vertex 0 blends (0,0,0) and (2,0,0) to (1,0,0), vertex
// 1 blends (1,0,0) and (3,0,0) to (2,0,0); vertex 2 and the extra vertex 3 keep their positions.
TEST(VertexAnimator, PlaybackMovesOnlyVerticesThatEveryFrameHas)
{
    VertexAnimator animator;
    Mesh shorter = triangleAt(2.0f);
    shorter.vertices.pop_back();
    shorter.triangles.clear();
    animator.addKeyFrame(0.0f, triangleAt(0.0f));
    animator.addKeyFrame(2.0f, shorter);
    Mesh mesh = triangleAt(-7.0f);
    mesh.vertices.emplace_back(Vec3(4.0f, 4.0f, 4.0f));
    animator.applyAnimation(mesh, 1.0f);
    EXPECT_EQ(mesh.vertices[0].position, Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.vertices[1].position, Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.vertices[2].position, triangleAt(-7.0f).vertices[2].position);
    EXPECT_EQ(mesh.vertices[3].position, Vec3(4.0f, 4.0f, 4.0f));
}

TEST(VertexAnimator, DeformationsMoveAsTheirFormulasSay)
{
    const VertexAnimator animator;
    using Deform = void (*)(const VertexAnimator&, Mesh&);
    struct Case {
        const char* label;
        Deform deform;
        Vec3 from, to;
    };
    const Case cases[] = {
        {"wave lifts by the amplitude at a crest",
         [](const VertexAnimator& a, Mesh& m) { a.animateWave(m, kHalfPi, 0.5f, 2.0f); }, {0, 1, 0}, {0, 1.5f, 0}},
        {"wave with amplitude 0 stays",
         [](const VertexAnimator& a, Mesh& m) { a.animateWave(m, 0.3f, 0.0f, 2.0f); }, {0.7f, 1, 2}, {0.7f, 1, 2}},
        {"twist turns x toward z with height",
         [](const VertexAnimator& a, Mesh& m) { a.animateTwist(m, kHalfPi, 1.0f); }, {1, 1, 0}, {0, 1, 1}},
        {"twist leaves the Y axis",
         [](const VertexAnimator& a, Mesh& m) { a.animateTwist(m, 0.9f, 1.0f); }, {0, 3, 0}, {0, 3, 0}},
        {"bend turns y toward z along x",
         [](const VertexAnimator& a, Mesh& m) { a.animateBend(m, kHalfPi, kHalfPi); }, {1, 1, 0}, {1, 0, 1}},
        {"bend leaves x = 0",
         [](const VertexAnimator& a, Mesh& m) { a.animateBend(m, 0.9f, 2.0f); }, {0, 1, 2}, {0, 1, 2}},
        {"pulse at time 0 keeps the size",
         [](const VertexAnimator& a, Mesh& m) { a.animatePulse(m, 0.0f, 0.3f); }, {1, 2, 3}, {1, 2, 3}},
        {"pulse at a quarter period scales by 1 + amount",
         [](const VertexAnimator& a, Mesh& m) { a.animatePulse(m, 0.25f, 0.3f); }, {1, 2, 3}, {1.3f, 2.6f, 3.9f}},
        {"noise lifts by the amount at a crest",
         [](const VertexAnimator& a, Mesh& m) { a.animateNoise(m, 0.0f, 0.2f); }, {kHalfPi / 10, 1, 0},
         {kHalfPi / 10, 1.2f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Mesh mesh = withStaleNormals(triangleAt(0.0f));
        mesh.vertices[0].position = c.from;
        // The copy keeps the same triangles, so recomputing its normals from the moved positions
        // gives the exact normals the deformation must leave; EXPECT_EQ demands bitwise equality.
        Mesh expectedNormals = mesh;
        c.deform(animator, mesh);
        EXPECT_VEC3_NEAR(mesh.vertices[0].position, c.to, 1e-6f);
        // Normals always follow the moved positions.
        expectedNormals.vertices = mesh.vertices;
        expectedNormals.computeNormals();
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
            EXPECT_EQ(mesh.vertices[i].normal, expectedNormals.vertices[i].normal);
    }
}

// Each call moves the current positions rather than a stored base, so two waves at the crest lift
// y from 1 to 1.5 and then to 2.
TEST(VertexAnimator, RepeatedDeformationsAccumulate)
{
    const VertexAnimator animator;
    Mesh mesh = triangleAt(0.0f);
    mesh.vertices[0].position = Vec3(0, 1, 0);
    animator.animateWave(mesh, kHalfPi, 0.5f, 2.0f);
    animator.animateWave(mesh, kHalfPi, 0.5f, 2.0f);
    EXPECT_NEAR(mesh.vertices[0].position.y, 2.0f, 1e-6f);
}

} // namespace
