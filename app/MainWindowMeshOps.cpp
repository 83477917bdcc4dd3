#include "app/MainWindow.h"

#include "app/BusyCursor.h"
#include "app/GLViewport.h"
#include "app/MeshBudget.h"
#include "geometry/Angles.h"
#include "geometry/MeshGenerator.h"
#include "geometry/Parts.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Marks a mesh operation as running for as long as it is in scope, also when
// it throws, so that operations started from its event processing are refused.
class RunningOperation {
public:
    explicit RunningOperation(bool& flag) : flag(flag) { flag = true; }
    ~RunningOperation() { flag = false; }
    RunningOperation(const RunningOperation&) = delete;
    RunningOperation& operator=(const RunningOperation&) = delete;

private:
    bool& flag;
};

bool hasMesh(QWidget* parent, const Mesh& mesh)
{
    if (!mesh.vertices.empty())
        return true;
    QMessageBox::information(parent, QStringLiteral("No Mesh"), QStringLiteral("Generate a mesh first!"),
                             QMessageBox::Ok, QMessageBox::NoButton);
    return false;
}

// Repeating or subdividing again and again grows the mesh geometrically; past
// the budget the window would run out of memory, so the step is refused.
// `side` is what the operation holds besides its result, a copy of its input
// at least.
bool fitsBudget(QWidget* parent, const meshsize::MeshSize& result, std::uint64_t side, const QString& step)
{
    if (meshbudget::within(result, side))
        return true;
    QMessageBox::warning(parent, meshbudget::kTitle, meshbudget::refusal(result, side, step));
    return false;
}

std::uint64_t vertexCount(const Mesh& mesh) { return mesh.vertices.size(); }
std::uint64_t triangleCount(const Mesh& mesh) { return mesh.triangles.size(); }
std::uint64_t copyBytes(const Mesh& mesh) { return meshsize::meshBytes(meshsize::of(mesh)); }

// A sphere placed beside the current mesh, with normals of its own.
Mesh sphereAt(float radius, const Vec3& centre)
{
    Mesh sphere = MeshGenerator::createSphere(radius, 16, 16);
    sphere.transform(centre, Vec3(1.0f, 1.0f, 1.0f), Vec3(0.0f, 0.0f, 0.0f));
    sphere.computeNormals();
    return sphere;
}

// Rotates each position in the plane of x and `other` by an angle growing
// with its height, letting events run before and after.
void rotateByHeight(Mesh& mesh, float rate, float Vec3::*other)
{
    QCoreApplication::processEvents();
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        const float theta = rate * p.y;
        const float c = std::cos(theta), s = std::sin(theta);
        const float x = p.x * c - p.*other * s;
        p.*other = p.x * s + p.*other * c;
        p.x = x;
    }
    QCoreApplication::processEvents();
    mesh.computeNormals();
}

void showBooleanNote(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

} // namespace

bool MainWindow::meshOperationsBlocked() const
{
    // Each of these lets events run and then reads or replaces currentMesh;
    // an operation run in between would be lost or spoil their result.
    return meshOperationRunning || evaluating || regenerationDepth > 0 || randomizing || resetting;
}

void MainWindow::adoptMesh(Mesh&& mesh)
{
    const BusyCursor busy;
    try {
        viewport->setMesh(mesh);
    } catch (...) {
        // The viewport may hold part of the new copy: give it the old mesh back.
        viewport->clearMesh();
        try {
            viewport->setMesh(currentMesh);
        } catch (...) {
            viewport->clearMesh();
        }
        throw;
    }
    currentMesh = std::move(mesh);
    ++meshSerial;
    updateWindowTitle();
    // Drawn at once, under the wait cursor: the first frame of a large mesh
    // can take longer than building it.
    viewport->repaint();
}

void MainWindow::runOperation(const QString& what, const Mesh& source, const std::function<void(Mesh&)>& work)
{
    std::optional<meshbudget::Warning> warning;
    {
        const BusyCursor busy;
        RunningOperation running(meshOperationRunning);
        const std::uint64_t meshAtStart = meshSerial;
        try {
            meshbudget::runStepFault(what);
            Mesh mesh = source;
            work(mesh);
            // Whatever replaced the mesh while events ran is newer than this result.
            if (meshSerial == meshAtStart)
                adoptMesh(std::move(mesh));
        } catch (const std::exception& error) {
            warning = meshbudget::failure(error, what);
        }
    }
    // Shown once the work and its memory are gone.
    if (warning)
        QMessageBox::warning(this, warning->title, warning->text);
}

void MainWindow::onAnimationTimerUpdate()
{
    animationTime += 0.016f;
    // Deformed afresh from the unchanged mesh on every tick.
    Mesh frame = currentMesh;
    animator.animateWave(frame, animationTime, 0.3f, 2.0f);
    viewport->setMesh(frame);
    viewport->update();
}

// ---- signed-distance style operations ------------------------------------
//
// Every operation works on a copy and shows it at the end: one that fails,
// or lets events run, leaves the current mesh as it was.

void MainWindow::unionWithSphere(const QString& what, float radius, const Vec3& centre)
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    const Mesh sphere = sphereAt(radius, centre);
    const meshsize::MeshSize joined{vertexCount(currentMesh) + vertexCount(sphere),
                                    triangleCount(currentMesh) + triangleCount(sphere)};
    if (!fitsBudget(this, joined, copyBytes(currentMesh), what))
        return;
    runOperation(what, currentMesh, [&sphere](Mesh& mesh) { mesh.merge(sphere); });
}

void MainWindow::onSDFUnion() { unionWithSphere(QStringLiteral("SDF Union"), 1.5f, Vec3(1.0f, 0.0f, 0.0f)); }

void MainWindow::onSDFSubtract()
{
    showBooleanNote(this, QStringLiteral("SDF Subtract"),
                    QStringLiteral("Subtraction requires boolean mesh operations.\n"
                                   "Use Marching Cubes with SDF subtract function."));
}

void MainWindow::onSDFIntersect()
{
    showBooleanNote(this, QStringLiteral("SDF Intersect"),
                    QStringLiteral("Intersection requires boolean mesh operations.\n"
                                   "Use Marching Cubes with SDF intersect function."));
}

void MainWindow::onSDFSmoothUnion()
{
    unionWithSphere(QStringLiteral("SDF Smooth Union"), 1.0f, Vec3(0.8f, 0.8f, 0.0f));
}

void MainWindow::onSDFTwist()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    runOperation(QStringLiteral("SDF Twist"), currentMesh, [](Mesh& mesh) { rotateByHeight(mesh, 0.5f, &Vec3::z); });
}

void MainWindow::onSDFBend()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    runOperation(QStringLiteral("SDF Bend"), currentMesh, [](Mesh& mesh) { rotateByHeight(mesh, 0.3f, &Vec3::y); });
}

void MainWindow::onSDFRepeat()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    // Besides the grid, the untouched original and one shifted copy at a time.
    const QString what = QStringLiteral("SDF Repeat");
    if (!fitsBudget(this, {9 * vertexCount(currentMesh), 9 * triangleCount(currentMesh)}, 2 * copyBytes(currentMesh),
                    what))
        return;
    runOperation(what, currentMesh, [](Mesh& grid) {
        const Mesh original = grid;
        grid.vertices.reserve(9 * original.vertices.size());
        grid.triangles.reserve(9 * original.triangles.size());
        // A 3 × 3 grid with the original in the middle.
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                if (i == 0 && j == 0)
                    continue;
                QCoreApplication::processEvents();
                const Vec3 offset(3.0f * static_cast<float>(i), 0.0f, 3.0f * static_cast<float>(j));
                appendMovedWithFreshNormals(grid, original, offset);
            }
        }
    });
}

void MainWindow::onMarchingCubes()
{
    if (meshOperationsBlocked())
        return;
    // Stays the field from now on; the sampling box is kept.
    sdfEngine.sdf = [](const Vec3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) - 2.0f; };
    runOperation(QStringLiteral("Marching Cubes"), Mesh(), [this](Mesh& mesh) {
        QCoreApplication::processEvents();
        mesh = MeshGenerator::marchingCubes(sdfEngine, 32);
        QCoreApplication::processEvents();
    });
}

// ---- kernel mesh operations ----------------------------------------------

void MainWindow::onSubdivide()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    // At most one new vertex per triangle edge, four triangles per triangle;
    // on the side the edge map and the old triangles.
    const QString what = QStringLiteral("Subdivide");
    const std::uint64_t t = triangleCount(currentMesh);
    if (!fitsBudget(this, meshsize::subdivided(meshsize::of(currentMesh), 3 * t, 1),
                    copyBytes(currentMesh) + meshsize::subdivisionSideBytes(meshsize::of(currentMesh)), what))
        return;
    runOperation(what, currentMesh, [](Mesh& mesh) {
        QCoreApplication::processEvents();
        MeshGenerator::subdivide(mesh, 1);
        QCoreApplication::processEvents();
    });
}

void MainWindow::onExtrude()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    const QString what = QStringLiteral("Extrude");
    if (!fitsBudget(this, {2 * vertexCount(currentMesh), triangleCount(currentMesh)}, copyBytes(currentMesh), what))
        return;
    runOperation(what, currentMesh, [](Mesh& mesh) { MeshGenerator::extrude(mesh, Vec3(0.0f, 1.0f, 0.0f), 2.0f); });
}

void MainWindow::onLathe()
{
    if (meshOperationsBlocked())
        return;
    runOperation(QStringLiteral("Lathe"), Mesh(), [](Mesh& mesh) {
        const std::vector<Vec3> profile = {
            Vec3(0.5f, 0.0f, 0.0f), Vec3(1.0f, 0.3f, 0.0f), Vec3(0.8f, 0.6f, 0.0f), Vec3(0.5f, 1.0f, 0.0f)};
        mesh = MeshGenerator::lathe(profile, 32);
    });
}

void MainWindow::onLoft()
{
    if (meshOperationsBlocked())
        return;
    runOperation(QStringLiteral("Loft"), Mesh(), [](Mesh& mesh) {
        // From the unit circle at height 0 to a circle of radius 0.5 at height 2.
        std::vector<Vec3> bottom, top;
        for (int i = 0; i < 8; ++i) {
            const auto theta = static_cast<float>(static_cast<double>(2 * i) * angles::kPi * 0.125);
            const float c = std::cos(theta), s = std::sin(theta);
            bottom.emplace_back(c, 0.0f, s);
            top.emplace_back(0.5f * c, 2.0f, 0.5f * s);
        }
        mesh = MeshGenerator::loft({bottom, top});
    });
}

void MainWindow::onSmooth()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    runOperation(QStringLiteral("Smooth"), currentMesh, [](Mesh& mesh) {
        std::vector<Vertex>& v = mesh.vertices;
        const std::size_t n = v.size();
        // Neighbours in the vertex list, updated in place: each vertex already
        // sees its predecessor's new position.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
            if (n == 1) {
                v[0].position = v[0].position * 0.5f;
                continue;
            }
            v[0].position = v[0].position * 0.5f + v[1].position * 0.25f;
            for (std::size_t i = 1; i + 1 < n; ++i)
                v[i].position = v[i].position * 0.5f + v[i - 1].position * 0.25f + v[i + 1].position * 0.25f;
            v[n - 1].position = v[n - 1].position * 0.5f + v[n - 2].position * 0.25f;
        }
        QCoreApplication::processEvents();
        mesh.computeNormals();
    });
}

// ---- animator deformations -----------------------------------------------

void MainWindow::deformCurrentMesh(const QString& what, const std::function<void(Mesh&)>& deform)
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    runOperation(what, currentMesh, deform);
}

void MainWindow::onApplyWave()
{
    deformCurrentMesh(QStringLiteral("Wave"), [this](Mesh& m) { animator.animateWave(m, animationTime, 0.5f, 2.0f); });
}

void MainWindow::onApplyTwist()
{
    deformCurrentMesh(QStringLiteral("Twist"), [this](Mesh& m) { animator.animateTwist(m, animationTime, 1.0f); });
}

void MainWindow::onApplyBend()
{
    deformCurrentMesh(QStringLiteral("Bend"), [this](Mesh& m) { animator.animateBend(m, animationTime, 0.5f); });
}

void MainWindow::onApplyPulse()
{
    deformCurrentMesh(QStringLiteral("Pulse"), [this](Mesh& m) { animator.animatePulse(m, animationTime, 0.3f); });
}

void MainWindow::onApplyNoise()
{
    deformCurrentMesh(QStringLiteral("Noise"), [this](Mesh& m) { animator.animateNoise(m, animationTime, 0.2f); });
}
