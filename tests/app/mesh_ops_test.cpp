// The window's operations on its current mesh and its animation tick, invoked
// by name as nothing in the window is connected to them. The current mesh is
// watched through the viewport's copy and the window title.

#include "app/WindowFixture.h"
#include "export/VertexAnimator.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"
#include "support/MeshChecks.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace windowtest;
using namespace meshchecks;

// Holds what one message box showed when the closer accepted it; parentIsWindow records whether
// its parent widget was the window under test.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    bool parentIsWindow = false;
};

// Every test here runs a 10 ms timer that accepts whatever modal message box is showing. A slot
// that opens a box therefore returns instead of waiting for a click, and each accepted box is
// stored in `boxes` for the test to check afterwards.
class MeshOpsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The base setup runs before the timer is connected and started, so the closer's lambda
        // only ever sees the fixture once its setup is done.
        WindowFixture::SetUp();
        // Accepts every message box as it opens and remembers what it said.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            // Only the active modal widget is examined. Any other kind of dialog casts to null,
            // and a box not yet visible is left for a later tick.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            boxes.push_back({box->windowTitle(), box->text(), box->standardButtons(),
                             box->parentWidget() == window.get()});
            // Accepting the box ends its modal loop, so the slot that opened it carries on. The
            // box is hidden by this, so a later tick does not record it a second time.
            box->accept();
        });
        // The timer fires only while an event loop runs, which the modal box's own loop provides.
        closer.start(10);
    }

    void TearDown() override
    {
        // The timer is stopped before the base teardown so no tick can run during it.
        closer.stop();
        WindowFixture::TearDown();
    }

    void invoke(const char* slot)
    {
        // invokeMethod returns false when the window has no invokable method of that name, so a
        // misspelt slot fails here with its name printed.
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), slot)) << slot;
    }

    // The mesh the window shows now, after `slot` ran.
    Mesh after(const char* slot)
    {
        invoke(slot);
        // The mesh is returned by value, so later slots do not change what the test holds.
        return viewport->mesh;
    }

    QTimer closer;
    std::vector<SeenBox> boxes;
};

// The loft band the window builds: eight points on the unit circle at y = 0,
// eight on the circle of radius 0.5 at y = 2.
std::vector<Vec3> loftPoints()
{
    std::vector<Vec3> points;
    for (float radius : {1.0f, 0.5f}) {
        for (int i = 0; i < 8; ++i) {
            // Each step is 2π/8, that is 45°. For example, i = 2 gives π/2, so the point is (0, y,
            // radius).
            const auto theta = static_cast<float>(2.0 * i * 3.141592653589793 * 0.125);
            // The radius picks the height: the unit ring lies at y = 0 and the 0.5 ring at y = 2.
            // The lower ring's eight points come first, at indices 0–7.
            points.emplace_back(radius * std::cos(theta), radius == 1.0f ? 0.0f : 2.0f, radius * std::sin(theta));
        }
    }
    return points;
}

// ---- guards and notes ------------------------------------------------------

TEST_F(MeshOpsTest, OperationsThatNeedAMeshOnlySaySoWhenThereIsNone)
{
    // The fixture starts with no mesh, so each of these slots should only open the "No Mesh" box.
    const char* const guarded[] = {"onSDFUnion",   "onSDFSmoothUnion", "onSDFTwist",   "onSDFBend",   "onSDFRepeat",
                                   "onSubdivide",  "onExtrude",        "onSmooth",     "onApplyWave", "onApplyTwist",
                                   "onApplyBend",  "onApplyPulse",     "onApplyNoise"};
    for (const char* slot : guarded) {
        SCOPED_TRACE(slot);
        // Clearing the list per slot makes the count of one cover this slot alone.
        boxes.clear();
        // Paired with viewportWasGivenAMesh below, which must then report false because the guard
        // hands the viewport nothing.
        markViewportMesh();
        invoke(slot);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("No Mesh"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Generate a mesh first!"));
        EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_TRUE(boxes[0].parentIsWindow);
        EXPECT_FALSE(viewportWasGivenAMesh());
        EXPECT_EQ(window->windowTitle(), kPlainTitle);
    }
}

TEST_F(MeshOpsTest, SubtractAndIntersectOnlyExplainWithOrWithoutAMesh)
{
    struct Row {
        const char* slot;
        QString title;
        QString text;
    };
    const Row rows[] = {
        {"onSDFSubtract", QStringLiteral("SDF Subtract"),
         QStringLiteral("Subtraction requires boolean mesh operations.\nUse Marching Cubes with SDF subtract function.")},
        {"onSDFIntersect", QStringLiteral("SDF Intersect"),
         QStringLiteral("Intersection requires boolean mesh operations.\nUse Marching Cubes with SDF intersect function.")},
    };
    // The first pass runs with no mesh; on the second pass a loft is built first. The box and the
    // untouched mesh must be the same either way.
    for (bool withMesh : {false, true}) {
        if (withMesh)
            invoke("onLoft");
        // The title is read after the optional loft, so on each pass the check is that the
        // explanation box leaves it as it was.
        const QString title = window->windowTitle();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.slot);
            boxes.clear();
            markViewportMesh();
            invoke(row.slot);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, row.title);
            EXPECT_EQ(boxes[0].text, row.text);
            EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
                EXPECT_FALSE(viewportWasGivenAMesh());
            EXPECT_EQ(window->windowTitle(), title);
        }
    }
}

// ---- meshes built from nothing ---------------------------------------------

TEST_F(MeshOpsTest, LatheAndLoftBuildFromAnEmptyMesh)
{
    const Mesh lathe = after("onLathe");
    // Four profile points times 32 rings gives 128 vertices.
    EXPECT_EQ(lathe.vertices.size(), 128u); // 32 rings of the 4 profile points
    // Each of the 32 segments joins the profile's 3 gaps with 2 triangles: 32 × 3 × 2 = 192.
    EXPECT_EQ(lathe.triangles.size(), 192u);
    EXPECT_EQ(lathe.name, "Mesh");
    EXPECT_TRUE(meshchecks::wellFormed(lathe));
    // The first ring is the profile itself, lying in the x-y plane at angle zero.
    const Vec3 profile[] = {{0.5f, 0.0f, 0.0f}, {1.0f, 0.3f, 0.0f}, {0.8f, 0.6f, 0.0f}, {0.5f, 1.0f, 0.0f}};
    for (int k = 0; k < 4; ++k)
        EXPECT_VEC3_NEAR(lathe.vertices[static_cast<std::size_t>(k)].position, profile[k], 1e-6f);
    EXPECT_EQ(window->windowTitle(), countedTitle(lathe));
    // Building from an empty mesh opens no box.
    EXPECT_TRUE(boxes.empty());

    // The loft replaces the lathe whole.
    const Mesh loft = after("onLoft");
    const std::vector<Vec3> points = loftPoints();
    ASSERT_EQ(loft.vertices.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_VEC3_NEAR(loft.vertices[i].position, points[i], 1e-6f);
    ASSERT_EQ(loft.triangles.size(), 16u); // a closed band, no caps
    for (const Triangle& t : loft.triangles) {
        // This counts corners on the lower ring (index < 8). A count of 1 or 2 means the triangle
        // joins the two rings, while 0 or 3 would mean a flat cap.
        const int below = (t.i0 < 8) + (t.i1 < 8) + (t.i2 < 8);
        EXPECT_TRUE(below == 1 || below == 2) << "each triangle spans both circles";
    }
    EXPECT_TRUE(meshchecks::wellFormed(loft));
    EXPECT_EQ(window->windowTitle(), countedTitle(loft));
}

TEST_F(MeshOpsTest, MarchingCubesMeshesASphereOfRadiusTwo)
{
    const Mesh surface = after("onMarchingCubes");
    // The expected surface comes from the same library call on a radius-2 sphere field in the box
    // from −5 to 5 at resolution 32.
    const SDFEngine radiusTwo([](const Vec3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) - 2.0f; },
                              Vec3(-5.0f, -5.0f, -5.0f), Vec3(5.0f, 5.0f, 5.0f));
    EXPECT_TRUE(nearMesh(surface, MeshGenerator::marchingCubes(radiusTwo, 32),
                         Positions | Normals | Triangles | Name, 1e-5f));
    ASSERT_FALSE(surface.vertices.empty());
    for (const Vertex& v : surface.vertices)
        EXPECT_NEAR(v.position.length(), 2.0f, 10.0f / 32.0f); // within one cell of the sphere
    EXPECT_EQ(window->windowTitle(), countedTitle(surface));
}

// ---- operations that extend the mesh ---------------------------------------

TEST_F(MeshOpsTest, UnionsAppendAPlacedSphereAfterTheMesh)
{
    struct Row {
        const char* slot;
        float radius;
        Vec3 centre;
    };
    // Union places a radius 1.5 sphere at (1,0,0); smooth union places a radius 1 sphere at
    // (0.8,0.8,0).
    const Row rows[] = {{"onSDFUnion", 1.5f, {1.0f, 0.0f, 0.0f}}, {"onSDFSmoothUnion", 1.0f, {0.8f, 0.8f, 0.0f}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        // A fresh loft per row keeps the second row from acting on the first row's result.
        const Mesh before = after("onLoft");
        const Mesh joined = after(row.slot);

        // The expected result is a 16 × 16 sphere, moved to its centre with normals recomputed,
        // then merged after the loft so the loft's vertices stay first.
        Mesh sphere = MeshGenerator::createSphere(row.radius, 16, 16);
        sphere.transform(row.centre);
        sphere.computeNormals();
        Mesh expected = before;
        expected.merge(sphere);
        // The old vertices keep their indices, positions and normals.
        EXPECT_TRUE(nearMesh(joined, expected, Positions | Normals | Triangles | Name, 1e-5f));
        EXPECT_EQ(window->windowTitle(), countedTitle(joined));
    }
}

TEST_F(MeshOpsTest, RepeatLaysOutAThreeByThreeGridAroundTheMesh)
{
    const Mesh before = after("onLoft");
    const Mesh grid = after("onSDFRepeat");
    // Nine blocks, each with the loft's n vertices and t triangles.
    const std::size_t n = before.vertices.size(), t = before.triangles.size();
    ASSERT_EQ(grid.vertices.size(), 9 * n);
    ASSERT_EQ(grid.triangles.size(), 9 * t);

    // The original first, then the copies in row order, skipping the middle.
    const Vec3 offsets[] = {{0, 0, 0},  {-3, 0, -3}, {-3, 0, 0}, {-3, 0, 3}, {0, 0, -3},
                            {0, 0, 3}, {3, 0, -3},  {3, 0, 0},  {3, 0, 3}};
    for (std::size_t block = 0; block < 9; ++block) {
        SCOPED_TRACE(block);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_VEC3_NEAR(grid.vertices[block * n + i].position, before.vertices[i].position + offsets[block],
                             1e-6f);
        for (std::size_t k = 0; k < t; ++k) {
            const Triangle& a = grid.triangles[block * t + k];
            const Triangle& b = before.triangles[k];
            // Each block's indices are shifted by its first vertex. With the 16-vertex loft, block
            // 2's triangles index from 32 upwards.
            const auto base = static_cast<uint32_t>(block * n);
            EXPECT_EQ(a, (Triangle{b.i0 + base, b.i1 + base, b.i2 + base}));
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_VEC3_NEAR(grid.vertices[i].normal, before.vertices[i].normal, 0.0f);
    // The copies' normals are only required to be unit length or zero.
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(grid));
    EXPECT_EQ(grid.name, before.name);
    EXPECT_EQ(window->windowTitle(), countedTitle(grid));
}

TEST_F(MeshOpsTest, SubdivideInterpolatesAndExtrudeAddsAnOffsetCopy)
{
    const Mesh before = after("onLathe");
    Mesh expected = before;
    MeshGenerator::subdivide(expected, 1);
    // Normals come from the subdivision; they are not recomputed.
    EXPECT_TRUE(nearMesh(after("onSubdivide"), expected, Positions | Normals | Triangles | Name, 0.0f));
    EXPECT_EQ(window->windowTitle(), countedTitle(expected));

    const Mesh extruded = after("onExtrude");
    const std::size_t n = expected.vertices.size();
    ASSERT_EQ(extruded.vertices.size(), 2 * n);
    // Extrusion doubles the vertices but leaves the triangle list unchanged.
    EXPECT_EQ(extruded.triangles, expected.triangles);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(extruded.vertices[i].position, expected.vertices[i].position);
        // The second half of the vertices is the first half raised by 2 in y, with the same
        // normals.
        EXPECT_VEC3_NEAR(extruded.vertices[n + i].position, expected.vertices[i].position + Vec3(0, 2, 0), 1e-6f);
        EXPECT_EQ(extruded.vertices[n + i].normal, expected.vertices[i].normal);
    }
    EXPECT_EQ(window->windowTitle(), countedTitle(extruded));
}

// ---- deformations ----------------------------------------------------------

TEST_F(MeshOpsTest, TwistAndBendRotateByHeight)
{
    struct Row {
        const char* slot;
        std::function<Vec3(const Vec3&)> move;
    };
    const Row rows[] = {
        {"onSDFTwist",
         [](const Vec3& p) {
             // Twist turns each point about the y axis by 0.5·y radians; at the lathe's top, y =
             // 1, that is 0.5 rad.
             const float a = 0.5f * p.y;
             return Vec3(p.x * std::cos(a) - p.z * std::sin(a), p.y, p.x * std::sin(a) + p.z * std::cos(a));
         }},
        {"onSDFBend",
         [](const Vec3& p) {
             // Bend turns each point in the x-y plane by 0.3·y radians, leaving z alone.
             const float a = 0.3f * p.y;
             return Vec3(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        // Each row starts from a fresh lathe.
        Mesh expected = after("onLathe");
        for (Vertex& v : expected.vertices)
            v.position = row.move(v.position);
        // Normals are recomputed after the points move, matching what the slot's result must
        // carry.
        expected.computeNormals();
        const Mesh moved = after(row.slot);
        EXPECT_TRUE(nearMesh(moved, expected, Positions | Normals | Triangles | Name, 1e-5f));
        EXPECT_EQ(window->windowTitle(), countedTitle(moved));
    }
}

TEST_F(MeshOpsTest, SmoothAveragesListNeighboursInPlaceAndShrinks)
{
    const Mesh before = after("onLoft");
    Mesh expected = before;
    std::vector<Vertex>& v = expected.vertices;
    const std::size_t n = v.size();
    // Three passes, each going through the vertex list in order. Neighbours here are list
    // neighbours, not mesh neighbours.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            Vec3 p = v[i].position * 0.5f;
            // The first vertex has no predecessor, so it keeps only 0.5 + 0.25 of the weight. Both
            // of its terms come from unit-ring points, so its length falls to at most 0.75.
            if (i > 0)
                p = p + v[i - 1].position * 0.25f; // already this pass's value
            // The last vertex likewise lacks a successor. Its length, about 2.06, falls to at most
            // 0.75 of that.
            if (i + 1 < n)
                p = p + v[i + 1].position * 0.25f;
            v[i].position = p;
        }
    }
    expected.computeNormals();
    const Mesh smoothed = after("onSmooth");
    EXPECT_TRUE(nearMesh(smoothed, expected, Positions | Normals | Triangles | Name, 1e-5f));
    // The end vertices lose weight, so the band draws in.
    EXPECT_LT(smoothed.vertices.front().position.length(), before.vertices.front().position.length());
    EXPECT_LT(smoothed.vertices.back().position.length(), before.vertices.back().position.length());
    EXPECT_EQ(window->windowTitle(), countedTitle(smoothed));
}

TEST_F(MeshOpsTest, AnimatorDeformationsRunAtTheCurrentTime)
{
    const VertexAnimator animator;
    struct Row {
        const char* slot;
        std::function<void(Mesh&, float)> apply;
    };
    const Row rows[] = {
        {"onApplyWave", [&](Mesh& m, float t) { animator.animateWave(m, t, 0.5f, 2.0f); }},
        {"onApplyTwist", [&](Mesh& m, float t) { animator.animateTwist(m, t, 1.0f); }},
        {"onApplyBend", [&](Mesh& m, float t) { animator.animateBend(m, t, 0.5f); }},
        {"onApplyPulse", [&](Mesh& m, float t) { animator.animatePulse(m, t, 0.3f); }},
        {"onApplyNoise", [&](Mesh& m, float t) { animator.animateNoise(m, t, 0.2f); }},
    };
    // Nothing has advanced the time yet: it is 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        Mesh expected = after("onLathe");
        // Time 0 is used because no tick has run.
        row.apply(expected, 0.0f);
        EXPECT_TRUE(nearMesh(after(row.slot), expected, Positions | Normals | Triangles | Name, 1e-5f));
        // The title follows the deformed mesh.
        EXPECT_EQ(window->windowTitle(), countedTitle(expected));
    }
}

TEST_F(MeshOpsTest, TimerTicksShowAFreshWaveAndLeaveTheMeshAlone)
{
    const VertexAnimator animator;
    const Mesh before = after("onLathe");
    const QString title = window->windowTitle();
    float time = 0.0f;
    for (int tick = 0; tick < 3; ++tick) {
        invoke("onAnimationTimerUpdate");
        // Each tick advances the time by 0.016, so after three ticks it is 0.048.
        time += 0.016f;
        // Applied to the unchanged mesh each time, so the waves don't add up.
        Mesh expected = before;
        // The tick's wave uses 0.3 as its third argument, where onApplyWave uses 0.5.
        animator.animateWave(expected, time, 0.3f, 2.0f);
        EXPECT_TRUE(nearMesh(viewport->mesh, expected, Positions | Normals | Triangles | Name, 1e-5f));
        // Ticks leave the title alone.
        EXPECT_EQ(window->windowTitle(), title);
    }

    // A deformation now starts from the mesh before the ticks, at their time.
    Mesh expected = before;
    // The pulse runs at time 0.048 on the lathe, not on the waved mesh.
    animator.animatePulse(expected, time, 0.3f);
    EXPECT_TRUE(nearMesh(after("onApplyPulse"), expected, Positions | Normals | Triangles | Name, 1e-5f));
}

// ---- limits and interleaving -----------------------------------------------

TEST_F(MeshOpsTest, ARepeatThatWouldExhaustMemoryIsRefused)
{
    invoke("onLoft");
    for (int i = 0; i < 4; ++i)
        invoke("onSDFRepeat");
    for (int i = 0; i < 5; ++i)
        invoke("onExtrude"); // vertices only: about three and a half million
    ASSERT_TRUE(boxes.empty());
    const std::size_t vertices = viewport->mesh.vertices.size();
    // 16 loft vertices, times 9⁴ = 6561 from four repeats, gives 104,976. Five extrusions double
    // that five times: × 32 = 3,359,232.
    ASSERT_EQ(vertices, 16u * 6561u * 32u);
    // Nine of them, with the original and a copy on the side, pass the budget.
    const meshsize::MeshSize grid{9 * vertices, 9 * viewport->mesh.triangles.size()};
    // This confirms that nine copies exceed a budget of twice the current mesh's bytes, so the
    // refusal below comes from size.
    ASSERT_FALSE(meshsize::withinBudget(grid, 2 * meshsize::meshBytes(meshsize::of(viewport->mesh))));
    const QString title = window->windowTitle();

    markViewportMesh();
    // The refused repeat opens "Mesh Too Large" naming the operation, gives the viewport nothing
    // and keeps the title.
    invoke("onSDFRepeat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Mesh Too Large"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("\"SDF Repeat\""))) << boxes[0].text.toStdString();
    EXPECT_FALSE(viewportWasGivenAMesh());
    EXPECT_EQ(window->windowTitle(), title);

    // The mesh kept is still usable.
    viewport->mesh = Mesh();
    invoke("onApplyPulse");
    EXPECT_EQ(viewport->mesh.vertices.size(), vertices);
}

// Requests that arrive while an operation lets events run are not run inside
// it, so it never nests and its result is not lost to them.
TEST_F(MeshOpsTest, OperationsArrivingDuringARunningComputationAreRefused)
{
    const Mesh loft = after("onLoft");
    // Queued calls run only once events are processed.
    for (const char* queued : {"onSDFRepeat", "onLathe", "onSmooth", "onMarchingCubes", "onApplyWave"})
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), queued, Qt::QueuedConnection));
    // Subdivide runs directly. The queued requests reach it while it lets events run and are
    // refused, so its result is the plain subdivision of the loft.
    const Mesh subdivided = after("onSubdivide");
    Mesh expected = loft;
    MeshGenerator::subdivide(expected, 1);
    EXPECT_TRUE(nearMesh(subdivided, expected, Positions | Normals | Triangles | Name, 0.0f));
    // The queued calls were already consumed, so processing events changes nothing.
    QCoreApplication::processEvents(); // nothing left over
    EXPECT_TRUE(nearMesh(viewport->mesh, expected, Positions | Normals | Triangles | Name, 0.0f));
    EXPECT_EQ(window->windowTitle(), countedTitle(expected));

    // The same while a stack evaluation lets events run: the stack's mesh is shown.
    select(QStringLiteral("Cube"));
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onLathe", Qt::QueuedConnection));
    // Lathe is queued before the stack evaluation, which also lets events run. After it, the
    // viewport shows the cube built from truncated defaults, not a lathe.
    button(QStringLiteral("+ Add to Stack"))->click();
    QCoreApplication::processEvents();
    const Mesh cube = library.generate(AlgorithmLibrary::PrimCube, truncatedDefaults(library, AlgorithmLibrary::PrimCube));
    EXPECT_TRUE(nearMesh(viewport->mesh, cube, Positions | Normals | Triangles | Name, 1e-5f));
    // The refusals are silent: no box opens.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MeshOpsTest, AResetWhileAnOperationLetsEventsRunWins)
{
    for (const char* slot : {"onSmooth", "onSDFRepeat", "onSDFTwist", "onSubdivide"}) {
        SCOPED_TRACE(slot);
        invoke("onLoft");
        ASSERT_NE(window->windowTitle(), kPlainTitle);
        // The click is queued, so it lands while the slot lets events run.
        ASSERT_TRUE(QMetaObject::invokeMethod(button(QStringLiteral("Reset All Settings")), "click",
                                              Qt::QueuedConnection));
        invoke(slot);
        // The reset emptied the mesh meanwhile; the operation's result is dropped.
        EXPECT_TRUE(viewport->mesh.vertices.empty());
        // After the reset, the mesh is empty and the title is plain, whichever operation was
        // running.
        EXPECT_EQ(window->windowTitle(), kPlainTitle);
    }
    // Neither the reset nor the dropped results open a box.
    EXPECT_TRUE(boxes.empty());
}

} // namespace
