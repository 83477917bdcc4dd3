#include "app/MainWindow.h"

#include "app/GLViewport.h"
#include "app/MeshBudget.h"
#include "geometry/Angles.h"
#include "geometry/MeshGenerator.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cmath>
#include <cstdint>
#include <functional>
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
bool fitsBudget(QWidget* parent, std::uint64_t vertices, std::uint64_t triangles, const QString& step)
{
    if (meshbudget::within(vertices, triangles))
        return true;
    QMessageBox::warning(parent, meshbudget::kTitle, meshbudget::refusal(vertices, triangles, step));
    return false;
}

std::uint64_t vertexCount(const Mesh& mesh) { return mesh.vertices.size(); }
std::uint64_t triangleCount(const Mesh& mesh) { return mesh.triangles.size(); }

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

void MainWindow::showChangedMesh()
{
    ++meshSerial;
    viewport->setMesh(currentMesh);
    updateWindowTitle();
}

void MainWindow::runOperation(Mesh mesh, const std::function<void(Mesh&)>& work)
{
    RunningOperation running(meshOperationRunning);
    const std::uint64_t meshAtStart = meshSerial;
    work(mesh);
    // Whatever replaced the mesh while events ran is newer than this result.
    if (meshSerial != meshAtStart)
        return;
    currentMesh.vertices = std::move(mesh.vertices);
    currentMesh.triangles = std::move(mesh.triangles);
    currentMesh.name = std::move(mesh.name);
    showChangedMesh();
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

void MainWindow::onSDFUnion()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    const Mesh sphere = sphereAt(1.5f, Vec3(1.0f, 0.0f, 0.0f));
    if (!fitsBudget(this, vertexCount(currentMesh) + vertexCount(sphere),
                    triangleCount(currentMesh) + triangleCount(sphere), QStringLiteral("SDF Union")))
        return;
    currentMesh.merge(sphere);
    showChangedMesh();
}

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
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    const Mesh sphere = sphereAt(1.0f, Vec3(0.8f, 0.8f, 0.0f));
    if (!fitsBudget(this, vertexCount(currentMesh) + vertexCount(sphere),
                    triangleCount(currentMesh) + triangleCount(sphere), QStringLiteral("SDF Smooth Union")))
        return;
    currentMesh.merge(sphere);
    showChangedMesh();
}

// The operations below let events run, so they work on a copy and commit it
// at the end.

void MainWindow::onSDFTwist()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    runOperation(currentMesh, [](Mesh& mesh) { rotateByHeight(mesh, 0.5f, &Vec3::z); });
}

void MainWindow::onSDFBend()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    runOperation(currentMesh, [](Mesh& mesh) { rotateByHeight(mesh, 0.3f, &Vec3::y); });
}

void MainWindow::onSDFRepeat()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    if (!fitsBudget(this, 9 * vertexCount(currentMesh), 9 * triangleCount(currentMesh),
                    QStringLiteral("SDF Repeat")))
        return;
    runOperation(currentMesh, [](Mesh& grid) {
        const Mesh original = grid;
        grid.vertices.reserve(9 * original.vertices.size());
        grid.triangles.reserve(9 * original.triangles.size());
        // A 3 × 3 grid with the original in the middle.
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                if (i == 0 && j == 0)
                    continue;
                QCoreApplication::processEvents();
                Mesh copy = original;
                const Vec3 offset(3.0f * static_cast<float>(i), 0.0f, 3.0f * static_cast<float>(j));
                for (Vertex& v : copy.vertices)
                    v.position += offset;
                copy.computeNormals();
                grid.merge(copy);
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
    runOperation(Mesh(), [this](Mesh& mesh) {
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
    // At most one new vertex per triangle edge, four triangles per triangle.
    if (!fitsBudget(this, vertexCount(currentMesh) + 3 * triangleCount(currentMesh), 4 * triangleCount(currentMesh),
                    QStringLiteral("Subdivide")))
        return;
    runOperation(currentMesh, [](Mesh& mesh) {
        QCoreApplication::processEvents();
        MeshGenerator::subdivide(mesh, 1);
        QCoreApplication::processEvents();
    });
}

void MainWindow::onExtrude()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    if (!fitsBudget(this, 2 * vertexCount(currentMesh), triangleCount(currentMesh), QStringLiteral("Extrude")))
        return;
    MeshGenerator::extrude(currentMesh, Vec3(0.0f, 1.0f, 0.0f), 2.0f);
    showChangedMesh();
}

void MainWindow::onLathe()
{
    if (meshOperationsBlocked())
        return;
    const std::vector<Vec3> profile = {
        Vec3(0.5f, 0.0f, 0.0f), Vec3(1.0f, 0.3f, 0.0f), Vec3(0.8f, 0.6f, 0.0f), Vec3(0.5f, 1.0f, 0.0f)};
    currentMesh = MeshGenerator::lathe(profile, 32);
    showChangedMesh();
}

void MainWindow::onLoft()
{
    if (meshOperationsBlocked())
        return;
    // From the unit circle at height 0 to a circle of radius 0.5 at height 2.
    std::vector<Vec3> bottom, top;
    for (int i = 0; i < 8; ++i) {
        const auto theta = static_cast<float>(static_cast<double>(2 * i) * angles::kPi * 0.125);
        const float c = std::cos(theta), s = std::sin(theta);
        bottom.emplace_back(c, 0.0f, s);
        top.emplace_back(0.5f * c, 2.0f, 0.5f * s);
    }
    currentMesh = MeshGenerator::loft({bottom, top});
    showChangedMesh();
}

void MainWindow::onSmooth()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    runOperation(currentMesh, [](Mesh& mesh) {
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

void MainWindow::onApplyWave()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    animator.animateWave(currentMesh, animationTime, 0.5f, 2.0f);
    showChangedMesh();
}

void MainWindow::onApplyTwist()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    animator.animateTwist(currentMesh, animationTime, 1.0f);
    showChangedMesh();
}

void MainWindow::onApplyBend()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    animator.animateBend(currentMesh, animationTime, 0.5f);
    showChangedMesh();
}

void MainWindow::onApplyPulse()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    animator.animatePulse(currentMesh, animationTime, 0.3f);
    showChangedMesh();
}

void MainWindow::onApplyNoise()
{
    if (meshOperationsBlocked() || !hasMesh(this, currentMesh))
        return;
    animator.animateNoise(currentMesh, animationTime, 0.2f);
    showChangedMesh();
}
