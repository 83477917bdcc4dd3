// The 3D view: its draw array and camera without GL, and its pictures under a
// real X server. Pixel checks compare the view with itself (coverage, colours,
// sizes), never with stored images, so they hold across rasteriser versions.

#include "app/GLViewport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int kSize = 200;

// ---- meshes built by hand ----------------------------------------------

void addQuad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec3 colour)
{
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (const Vec3& p : {a, b, c, d}) {
        Vertex v(p, normal);
        v.color = colour;
        mesh.vertices.push_back(v);
    }
    mesh.triangles.push_back({base, base + 1, base + 2});
    mesh.triangles.push_back({base, base + 2, base + 3});
}

// An axis-aligned box centred at the origin with outward face normals.
Mesh box(Vec3 half, Vec3 colour = Vec3(1.0f, 0.5f, 0.1f))
{
    const float x = half.x, y = half.y, z = half.z;
    Mesh m;
    addQuad(m, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}, {0, 0, 1}, colour);
    addQuad(m, {x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {0, 0, -1}, colour);
    addQuad(m, {x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}, {1, 0, 0}, colour);
    addQuad(m, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-1, 0, 0}, colour);
    addQuad(m, {-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}, {0, 1, 0}, colour);
    addQuad(m, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0}, colour);
    return m;
}

Mesh cube(float half) { return box(Vec3(half, half, half)); }

// A square of side 2s through the origin, perpendicular to the given axis (0 x, 1 y, 2 z).
Mesh plane(int axis, float s, Vec3 offset = Vec3())
{
    Vec3 c[4];
    Vec3 n;
    const float u[4] = {-s, s, s, -s};
    const float v[4] = {-s, -s, s, s};
    for (int i = 0; i < 4; ++i) {
        if (axis == 0)
            c[i] = Vec3(0.0f, u[i], v[i]);
        else if (axis == 1)
            c[i] = Vec3(u[i], 0.0f, v[i]);
        else
            c[i] = Vec3(u[i], v[i], 0.0f);
        c[i] += offset;
    }
    n = axis == 0 ? Vec3(1, 0, 0) : axis == 1 ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    Mesh m;
    addQuad(m, c[0], c[1], c[2], c[3], n, Vec3(0.9f, 0.9f, 0.9f));
    return m;
}

// ---- pictures ----------------------------------------------------------

struct Rgb {
    int r, g, b;
};

Rgb rgbAt(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

bool near(Rgb a, Rgb b, int tol = 2)
{
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

const Rgb kBackground{51, 51, 54}; // (0.2, 0.2, 0.21)

bool isBackground(Rgb c) { return near(c, kBackground, 1); }

struct Coverage {
    int count = 0;
    int minX = kSize, minY = kSize, maxX = -1, maxY = -1;
    int width() const { return count ? maxX - minX + 1 : 0; }
    int height() const { return count ? maxY - minY + 1 : 0; }
    double centreX() const { return 0.5 * (minX + maxX); }
    double centreY() const { return 0.5 * (minY + maxY); }
};

Coverage coverage(const QImage& img)
{
    Coverage c;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!isBackground(rgbAt(img, x, y))) {
                ++c.count;
                c.minX = std::min(c.minX, x);
                c.maxX = std::max(c.maxX, x);
                c.minY = std::min(c.minY, y);
                c.maxY = std::max(c.maxY, y);
            }
    return c;
}

// Non-background colours and how often each occurs.
std::map<QRgb, int> palette(const QImage& img)
{
    std::map<QRgb, int> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!isBackground(rgbAt(img, x, y)))
                ++colours[img.pixel(x, y) | 0xff000000u];
    return colours;
}

Rgb mostCommon(const std::map<QRgb, int>& colours)
{
    QRgb best = 0;
    int n = -1;
    for (const auto& [c, k] : colours)
        if (k > n) {
            best = c;
            n = k;
        }
    return {qRed(best), qGreen(best), qBlue(best)};
}

int countNear(const QImage& img, Rgb colour, int tol)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (near(rgbAt(img, x, y), colour, tol))
                ++n;
    return n;
}

void save(const QImage& img, const std::string& name)
{
    const QString dir = QStringLiteral(OVOLAN_TEST_OUTPUT_DIR "/viewport");
    QDir().mkpath(dir);
    img.save(dir + "/" + QString::fromStdString(name) + ".png");
}

// A viewport on screen with a live GL context.
class ShownViewport : public ::testing::Test {
protected:
    void SetUp() override { show(view); }

    static void show(GLViewport& vp)
    {
        vp.resize(kSize, kSize);
        vp.show();
        QElapsedTimer clock;
        clock.start();
        while (!vp.isValid() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        ASSERT_TRUE(vp.isValid()) << "no GL context for the viewport";
    }

    QImage grab(GLViewport& vp)
    {
        QImage img = vp.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        vp.makeCurrent();
        const GLenum error = glGetError();
        vp.doneCurrent();
        EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR)) << "GL error while drawing";
        return img;
    }
    QImage grab() { return grab(view); }

    GLViewport view;
};

// ---- draw array, without GL --------------------------------------------

TEST(ViewportVertexData, InterleavesPositionNormalColourPerCorner)
{
    Mesh m;
    Vertex a(Vec3(0, 0, 0), Vec3(0, 0, 2));
    a.color = Vec3(0.1f, 0.2f, 0.3f);
    Vertex b(Vec3(1, 0, 0), Vec3(0, 1, 0));
    b.color = Vec3(0.4f, 0.5f, 0.6f);
    Vertex c(Vec3(0, 1, 0), Vec3(1, 0, 0));
    c.color = Vec3(0.7f, 0.8f, 0.9f);
    m.vertices = {a, b, c};
    m.triangles = {{2, 0, 1}};

    // Corners in the triangle's index order; normals are not renormalised here.
    const std::vector<float> expected = {
        0, 1, 0, 1, 0, 0, 0.7f, 0.8f, 0.9f, //
        0, 0, 0, 0, 0, 2, 0.1f, 0.2f, 0.3f, //
        1, 0, 0, 0, 1, 0, 0.4f, 0.5f, 0.6f,
    };
    // Whatever the array held before (a smaller, a larger, a far larger mesh) is gone.
    for (size_t before : {0u, 10u, 40u, 1000u}) {
        std::vector<float> data(before, -7.0f);
        GLViewport::buildVertexData(m, data);
        EXPECT_EQ(data, expected) << "array of " << before << " floats before";
    }
}

TEST(ViewportVertexData, SkipsDegenerateNonFiniteAndOutOfRangeTriangles)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Mesh m;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(2, 0, 0), Vec3(nan, 0, 0),
                          Vec3(inf, 0, 0), Vec3(0, 1e-3f, 0)})
        m.vertices.emplace_back(p, Vec3(0, 0, 1));
    m.triangles = {
        {0, 1, 2}, // kept
        {0, 1, 3}, // collinear
        {0, 1, 1}, // repeated corner
        {0, 1, 6}, // thin, but |n| = 1e-3 is above the threshold: kept
        {0, 4, 2}, // NaN corner
        {0, 5, 2}, // infinite corner
        {0, 1, 7}, // index past the vertices
        {2, 1, 0}, // kept
    };
    std::vector<float> data;
    GLViewport::buildVertexData(m, data);
    ASSERT_EQ(data.size(), 3u * 3u * GLViewport::floatsPerCorner);
    for (float f : data)
        EXPECT_TRUE(std::isfinite(f));
    // The last kept triangle is {2, 1, 0}.
    EXPECT_EQ(data[2 * 27 + 1], 1.0f);

    Mesh tiny;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1e-3f, 0, 0), Vec3(0, 1e-3f, 0)})
        tiny.vertices.emplace_back(p);
    tiny.triangles = {{0, 1, 2}}; // |n| = 1e-6
    GLViewport::buildVertexData(tiny, data);
    EXPECT_TRUE(data.empty());
}

TEST(ViewportVertexData, UnusableNormalsFallBackToTheFaceNormal)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Vec3 normal;
        Vec3 expected;
    };
    // The triangle below faces -Z (clockwise seen from +Z).
    const Case cases[] = {
        {"usable normal kept as is", {0.0f, 3.0f, 0.0f}, {0.0f, 3.0f, 0.0f}},
        {"zero", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {"shorter than 1e-4", {5e-5f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {"NaN component dropped, rest kept", {nan, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {"all NaN", {nan, nan, nan}, {0.0f, 0.0f, -1.0f}},
        {"infinite component dropped", {inf, 0.0f, 0.5f}, {0.0f, 0.0f, 0.5f}},
        {"only infinities", {-inf, inf, 0.0f}, {0.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        Mesh m;
        for (const Vec3& p : {Vec3(0, 0, 0), Vec3(0, 2, 0), Vec3(2, 0, 0)})
            m.vertices.emplace_back(p, c.normal);
        m.triangles = {{0, 1, 2}};
        std::vector<float> data;
        GLViewport::buildVertexData(m, data);
        ASSERT_EQ(data.size(), 27u) << c.what;
        for (int corner = 0; corner < 3; ++corner) {
            const float* n = &data[corner * 9 + 3];
            EXPECT_EQ(n[0], c.expected.x) << c.what;
            EXPECT_EQ(n[1], c.expected.y) << c.what;
            EXPECT_EQ(n[2], c.expected.z) << c.what;
        }
    }
}

TEST(ViewportProjection, FollowsTheAspectAndSurvivesAnEmptySide)
{
    const auto wide = GLViewport::projection(400, 200);
    EXPECT_FLOAT_EQ(wide[0], 2.4142134f / 2.0f);
    EXPECT_FLOAT_EQ(wide[5], 2.4142134f);
    EXPECT_FLOAT_EQ(wide[10], -1.002002f);
    EXPECT_FLOAT_EQ(wide[11], -1.0f);
    EXPECT_FLOAT_EQ(wide[14], -0.2002002f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15})
        EXPECT_EQ(wide[i], 0.0f) << i;

    for (const auto& [w, h] : {std::pair{300, 0}, std::pair{0, 300}, std::pair{0, 0}})
        for (float f : GLViewport::projection(w, h))
            EXPECT_TRUE(std::isfinite(f)) << w << " x " << h;
}

// ---- state and camera, without GL --------------------------------------

TEST(ViewportState, StartsEmptyWithTheDefaultCameraAndModes)
{
    GLViewport vp;
    EXPECT_TRUE(vp.mesh.vertices.empty());
    EXPECT_TRUE(vp.mesh.triangles.empty());
    EXPECT_EQ(vp.mesh.name, "Mesh");
    EXPECT_TRUE(vp.meshDirty);
    EXPECT_TRUE(vp.vertexData.empty());
    EXPECT_EQ(vp.lastMousePos, QPoint(0, 0));
    EXPECT_EQ(vp.rotationX, 30.0f);
    EXPECT_EQ(vp.rotationY, 45.0f);
    EXPECT_EQ(vp.zoom, 10.0f);
    EXPECT_FALSE(vp.wireframe);
    EXPECT_EQ(vp.renderMode, 3);
    EXPECT_EQ(vp.lightingMode, GLViewport::Studio);
    EXPECT_FALSE(vp.showGrid);
    EXPECT_FALSE(vp.showAxis);
    EXPECT_FALSE(vp.backFaceCulling);
    EXPECT_TRUE(vp.autoFrameAll);
}

TEST(ViewportCamera, FrameAllSetsZoomFromTheBoundingBoxDiagonal)
{
    struct Case {
        const char* what;
        Mesh mesh;
        float zoom;
    };
    Mesh single;
    single.vertices.emplace_back(Vec3(3, 4, 5));
    Mesh coincident;
    for (int i = 0; i < 4; ++i)
        coincident.vertices.emplace_back(Vec3(-2, 7, 1));
    Mesh collinear; // all triangles degenerate, still framed by its vertices
    for (const Vec3& p : {Vec3(-0.5f, -0.5f, -0.5f), Vec3(0, 0, 0), Vec3(0.5f, 0.5f, 0.5f)})
        collinear.vertices.emplace_back(p);
    collinear.triangles = {{0, 1, 2}};
    Mesh huge; // diagonal 40
    huge.vertices.emplace_back(Vec3(0, 0, 0));
    huge.vertices.emplace_back(Vec3(0, 0, 40));
    Mesh small; // diagonal 0.01: the formula gives 0.0145
    small.vertices.emplace_back(Vec3(0, 0, 0));
    small.vertices.emplace_back(Vec3(0.01f, 0, 0));
    Mesh withNaN = cube(0.5f);
    withNaN.vertices.front().position.x = std::numeric_limits<float>::quiet_NaN();

    const float unitCube = std::sqrt(3.0f) / 0.82842714f * 1.2f; // about 2.509
    const Case cases[] = {
        {"single vertex", single, 10.0f},
        {"all vertices at one point", coincident, 10.0f},
        {"unit cube", cube(0.5f), unitCube},
        {"degenerate triangles", collinear, unitCube},
        {"diagonal 40 clamps to 50", huge, 50.0f},
        {"tiny mesh clamps to 1", small, 1.0f},
        {"NaN coordinate ignored", withNaN, unitCube},
    };
    for (const Case& c : cases) {
        GLViewport vp;
        vp.zoom = 33.0f;
        vp.mesh = c.mesh;
        vp.frameAll();
        EXPECT_NEAR(vp.zoom, c.zoom, 1e-4f) << c.what;
    }

    GLViewport empty;
    empty.zoom = 33.0f;
    empty.frameAll();
    EXPECT_EQ(empty.zoom, 33.0f) << "an empty mesh leaves the camera alone";
}

TEST(ViewportCamera, SetMeshCopiesAndFramesOnlyWhenAsked)
{
    Mesh source = cube(0.5f);
    source.name = "Box";
    GLViewport vp;
    vp.meshDirty = false;
    vp.zoom = 33.0f;
    vp.setMesh(source);
    EXPECT_EQ(vp.mesh.vertices.size(), source.vertices.size());
    EXPECT_EQ(vp.mesh.triangles, source.triangles);
    EXPECT_EQ(vp.mesh.name, "Box");
    EXPECT_TRUE(vp.meshDirty);
    EXPECT_NEAR(vp.zoom, 2.509f, 1e-3f);

    vp.setAutoFrameAll(false);
    vp.zoom = 33.0f;
    vp.rotationX = 12.0f;
    vp.setMesh(cube(4.0f));
    EXPECT_EQ(vp.zoom, 33.0f);
    EXPECT_EQ(vp.rotationX, 12.0f);

    vp.setAutoFrameAll(true);
    vp.setMesh(Mesh());
    EXPECT_EQ(vp.zoom, 33.0f) << "a mesh without vertices is not framed";
    EXPECT_TRUE(vp.mesh.vertices.empty());
}

TEST(ViewportCamera, ViewPresetsSetAnglesAndKeepZoomExceptReset)
{
    struct Case {
        void (GLViewport::*preset)();
        float rx, ry, zoom;
    };
    const Case cases[] = {
        {&GLViewport::setFrontView, 0.0f, 0.0f, 7.0f},
        {&GLViewport::setTopView, 90.0f, 0.0f, 7.0f},
        {&GLViewport::setSideView, 0.0f, 90.0f, 7.0f},
        {&GLViewport::resetView, 30.0f, 45.0f, 10.0f},
    };
    for (const Case& c : cases) {
        GLViewport vp;
        vp.zoom = 7.0f;
        vp.rotationX = -5.0f;
        vp.rotationY = 200.0f;
        (vp.*c.preset)();
        EXPECT_EQ(vp.rotationX, c.rx);
        EXPECT_EQ(vp.rotationY, c.ry);
        EXPECT_EQ(vp.zoom, c.zoom);
    }
}

void sendMouse(GLViewport& vp, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, vp.mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&vp, &event);
}

void sendWheel(GLViewport& vp, QPoint angleDelta)
{
    const QPointF pos(50, 50);
    QWheelEvent event(pos, vp.mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&vp, &event);
}

TEST(ViewportCamera, LeftDragOrbitsHalfADegreePerPixel)
{
    GLViewport vp;
    sendMouse(vp, QEvent::MouseButtonPress, {20.4, 30.6}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(vp.lastMousePos, QPoint(20, 31));
    sendMouse(vp, QEvent::MouseMove, {30.4, 35.0}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(vp.rotationY, 45.0f + 5.0f);
    EXPECT_FLOAT_EQ(vp.rotationX, 30.0f + 2.0f); // 35.0 - 31 = 4 pixels down
    EXPECT_EQ(vp.lastMousePos, QPoint(30, 35));
    // Fractions truncate toward zero: -2.7 counts as -2.
    sendMouse(vp, QEvent::MouseMove, {27.3, 35.0}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(vp.rotationY, 50.0f - 1.0f);
    // Angles are not wrapped.
    for (int i = 0; i < 4; ++i) {
        sendMouse(vp, QEvent::MouseButtonPress, {27.0, 35.0}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseMove, {27.0 + 200.0, 35.0}, Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_FLOAT_EQ(vp.rotationY, 49.0f + 400.0f);

    // Right button: only the remembered position moves.
    sendMouse(vp, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    sendMouse(vp, QEvent::MouseMove, {60, 90}, Qt::NoButton, Qt::RightButton);
    EXPECT_FLOAT_EQ(vp.rotationY, 449.0f);
    EXPECT_FLOAT_EQ(vp.rotationX, 32.0f);
    EXPECT_EQ(vp.lastMousePos, QPoint(60, 90));
}

TEST(ViewportCamera, WheelStepsZoomAndStopAtTheLimits)
{
    GLViewport vp;
    sendWheel(vp, {0, 120});
    EXPECT_NEAR(vp.zoom, 8.8f, 1e-5f);
    sendWheel(vp, {0, -240});
    EXPECT_NEAR(vp.zoom, 11.2f, 1e-5f);
    sendWheel(vp, {500, 0});
    EXPECT_NEAR(vp.zoom, 11.2f, 1e-5f) << "horizontal delta ignored";
    for (int i = 0; i < 20; ++i)
        sendWheel(vp, {0, 120});
    EXPECT_EQ(vp.zoom, 1.0f);
    for (int i = 0; i < 50; ++i)
        sendWheel(vp, {0, -120});
    EXPECT_EQ(vp.zoom, 50.0f);
}

TEST(ViewportState, ResetAllRestoresEverythingButWireframeEvenWithoutContext)
{
    GLViewport vp;
    vp.setMesh(cube(1.0f));
    vp.wireframe = true;
    vp.zoom = 3.0f;
    vp.rotationX = 1.0f;
    vp.rotationY = 2.0f;
    vp.lastMousePos = QPoint(7, 8);
    vp.renderMode = 9;
    vp.setLightingMode(GLViewport::Rim); // hidden: no context yet, must not touch GL
    vp.setShowGrid(true);
    vp.setShowAxis(true);
    vp.setBackFaceCulling(true);
    vp.resetAll();

    EXPECT_TRUE(vp.mesh.vertices.empty());
    EXPECT_TRUE(vp.mesh.triangles.empty());
    EXPECT_TRUE(vp.vertexData.empty());
    EXPECT_FALSE(vp.meshDirty);
    EXPECT_EQ(vp.zoom, 10.0f);
    EXPECT_EQ(vp.rotationX, 30.0f);
    EXPECT_EQ(vp.rotationY, 45.0f);
    EXPECT_EQ(vp.lastMousePos, QPoint(0, 0));
    EXPECT_EQ(vp.renderMode, 3);
    EXPECT_EQ(vp.lightingMode, GLViewport::Studio);
    EXPECT_FALSE(vp.showGrid);
    EXPECT_FALSE(vp.showAxis);
    EXPECT_FALSE(vp.backFaceCulling);
    EXPECT_FALSE(vp.autoFrameAll);
    EXPECT_TRUE(vp.wireframe);
}

TEST(ViewportState, ClearMeshEmptiesTheMeshAndNothingElse)
{
    GLViewport vp;
    Mesh source = cube(1.0f);
    source.name = "Box";
    vp.setMesh(source);
    // As after a draw: the array holds the mesh and is current.
    GLViewport::buildVertexData(vp.mesh, vp.vertexData);
    vp.meshDirty = false;
    vp.zoom = 3.0f;
    vp.renderMode = 5;
    const std::vector<float> drawn = vp.vertexData;
    vp.clearMesh();

    EXPECT_TRUE(vp.mesh.vertices.empty());
    EXPECT_TRUE(vp.mesh.triangles.empty());
    EXPECT_EQ(vp.mesh.name, "");
    // Without triangles nothing is drawn, so the array is left as it was.
    EXPECT_FALSE(vp.meshDirty);
    EXPECT_EQ(vp.vertexData, drawn);
    EXPECT_EQ(vp.zoom, 3.0f);
    EXPECT_EQ(vp.renderMode, 5);
}

// ---- lighting presets, read back from GL -------------------------------

struct PresetRow {
    GLViewport::LightingMode mode;
    int lights;
    float light0Position[3];
    float light0Diffuse[3];
    float lastSpecular[3]; // specular of the preset's last light
    float materialSpecular;
    float shininess;
};

const PresetRow kPresetRows[] = {
    {GLViewport::Default, 3, {10, 10, 10}, {0.7f, 0.7f, 0.68f}, {0.3f, 0.3f, 0.3f}, 0.4f, 32},
    {GLViewport::Studio, 3, {12, 12, 10}, {1.0f, 0.98f, 0.95f}, {0.6f, 0.6f, 0.65f}, 0.7f, 40},
    {GLViewport::Bright, 2, {10, 10, 10}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, 0.3f, 20},
    {GLViewport::Dramatic, 1, {15, 10, 5}, {1.0f, 0.95f, 0.9f}, {1, 1, 1}, 0.9f, 64},
    {GLViewport::Soft, 2, {8, 10, 8}, {0.6f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.1f}, 0.1f, 10},
    {GLViewport::Rim, 3, {0, 5, 10}, {0.4f, 0.4f, 0.4f}, {0.8f, 0.8f, 0.9f}, 0.7f, 50},
};

void expectPreset(GLViewport& vp, const PresetRow& row, bool checkPosition)
{
    vp.makeCurrent();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(glIsEnabled(GL_LIGHT0 + i) == GL_TRUE, i < row.lights) << "preset " << row.mode << " light " << i;
    float v[4];
    if (checkPosition) {
        glGetLightfv(GL_LIGHT0, GL_POSITION, v);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(v[k], row.light0Position[k]) << "preset " << row.mode;
        EXPECT_FLOAT_EQ(v[3], 1.0f);
    }
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(v[k], row.light0Diffuse[k]) << "preset " << row.mode;
    glGetLightfv(GL_LIGHT0 + row.lights - 1, GL_SPECULAR, v);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(v[k], row.lastSpecular[k]) << "preset " << row.mode;
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
    EXPECT_FLOAT_EQ(v[0], row.materialSpecular) << "preset " << row.mode;
    glGetMaterialfv(GL_BACK, GL_SHININESS, v);
    EXPECT_FLOAT_EQ(v[0], row.shininess) << "preset " << row.mode;
    vp.doneCurrent();
}

class ViewportLighting : public ShownViewport {};

TEST_F(ViewportLighting, PresetChosenBeforeTheContextIsAppliedWhenItStarts)
{
    // The context's model view is the identity at that point, so the light
    // positions read back unchanged.
    for (const PresetRow& row : kPresetRows) {
        GLViewport hidden;
        hidden.setLightingMode(row.mode);
        show(hidden);
        expectPreset(hidden, row, true);
    }
}

TEST_F(ViewportLighting, EveryPresetSwitchesLightsAndMaterial)
{
    view.setMesh(cube(1.0f));
    std::set<QRgb> centres;
    for (const PresetRow& row : kPresetRows) {
        view.setLightingMode(row.mode);
        expectPreset(view, row, false);
        const QImage img = grab();
        EXPECT_GT(coverage(img).count, kSize * kSize / 8) << "preset " << row.mode;
        centres.insert(img.pixel(kSize / 2, kSize / 2 + 20));
        save(img, "lighting_" + std::to_string(row.mode));
    }
    EXPECT_EQ(centres.size(), 6u) << "each preset lights the same face differently";

    // Out of range: every light off, the last material stays.
    view.setLightingMode(static_cast<GLViewport::LightingMode>(6));
    view.makeCurrent();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i));
    float shininess = 0.0f;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 50.0f);
    view.doneCurrent();
    grab();
}

// ---- pictures ----------------------------------------------------------

class ViewportPicture : public ShownViewport {};

TEST_F(ViewportPicture, EmptyViewShowsOnlyTheBackground)
{
    const QImage img = grab();
    ASSERT_EQ(img.size(), QSize(kSize, kSize));
    EXPECT_EQ(coverage(img).count, 0);
    EXPECT_TRUE(near(rgbAt(img, 0, 0), kBackground, 1));
    save(img, "empty");

    // Meshes that give no triangles to draw look the same, in every mode.
    Mesh points;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)})
        points.vertices.emplace_back(p);
    Mesh collinear = points;
    collinear.vertices[2].position = Vec3(2, 0, 0);
    collinear.triangles = {{0, 1, 2}};
    for (const Mesh& m : {points, collinear})
        for (int mode = 0; mode < 10; ++mode) {
            view.setMesh(m);
            view.renderMode = mode;
            EXPECT_EQ(coverage(grab()).count, 0) << "mode " << mode;
        }
}

TEST_F(ViewportPicture, RenderModesDifferAsDescribed)
{
    const char* names[10] = {"points", "wireframe", "flat", "solid", "solid_wireframe",
                             "hidden_line", "vertices", "smooth", "flat_lines", "xray"};
    const Rgb orange{255, 128, 26}; // the cube's vertex colour (1, 0.5, 0.1)
    view.setMesh(cube(1.0f));
    QImage img[10];
    Coverage cov[10];
    for (int mode = 0; mode < 10; ++mode) {
        view.renderMode = mode;
        img[mode] = grab();
        cov[mode] = coverage(img[mode]);
        save(img[mode], "mode_" + std::to_string(mode) + "_" + names[mode]);
    }
    const int silhouette = cov[3].count;
    ASSERT_GT(silhouette, kSize * kSize / 8);
    const auto sameSilhouette = [&](int mode) {
        EXPECT_NEAR(cov[mode].count, silhouette, silhouette / 50) << names[mode];
    };

    // Unlit modes show the vertex colour itself.
    for (int mode : {0, 1}) {
        for (const auto& [c, n] : palette(img[mode]))
            EXPECT_TRUE(near({qRed(c), qGreen(c), qBlue(c)}, orange, 1)) << names[mode] << " " << std::hex << c;
    }
    EXPECT_GT(cov[0].count, 0);
    EXPECT_LT(cov[0].count, cov[1].count) << "points are sparser than edges";
    EXPECT_LT(cov[1].count, silhouette / 2) << "wireframe leaves the faces open";

    // Lit fills: the same outline, several shades.
    sameSilhouette(3);
    EXPECT_GT(palette(img[3]).size(), 20u);
    EXPECT_EQ(img[3], img[7]) << "Solid and Smooth Shaded draw alike";
    sameSilhouette(2);
    EXPECT_LE(palette(img[2]).size(), 12u) << "flat shading: one colour per triangle";
    EXPECT_NE(img[2], img[3]);

    // Outlines over the fill.
    sameSilhouette(4);
    EXPECT_GT(countNear(img[4], {51, 51, 51}, 0), 100) << "dark outlines";
    EXPECT_EQ(countNear(img[3], {51, 51, 51}, 0), 0);
    sameSilhouette(8);
    EXPECT_NE(img[8], img[2]);

    // Hidden Line: white faces, black visible edges, back edges hidden.
    sameSilhouette(5);
    const int white = countNear(img[5], {255, 255, 255}, 0);
    const int black = countNear(img[5], {0, 0, 0}, 0);
    EXPECT_EQ(white + black, cov[5].count) << "nothing but white and black";
    EXPECT_GT(black, 100);
    EXPECT_LT(black, cov[1].count) << "fewer edges than the see-through wireframe";

    // X-Ray: translucent blue, the closed box seen through two layers.
    sameSilhouette(9);
    const Rgb xray = mostCommon(palette(img[9]));
    const auto layers = [](float c, float bg) {
        const float once = 0.3f * c + 0.7f * bg;
        return static_cast<int>(std::lround(0.3f * c + 0.7f * once));
    };
    EXPECT_TRUE(near(xray, {layers(127.5f, 51.0f), layers(178.5f, 51.0f), layers(255.0f, 53.55f)}, 3))
        << xray.r << " " << xray.g << " " << xray.b;

    // Vertices: nothing over the background.
    EXPECT_EQ(cov[6].count, 0);
}

TEST_F(ViewportPicture, WireframeFlagOutlinesFillsButNotPoints)
{
    view.setMesh(cube(1.0f));
    const int silhouette = coverage(grab()).count;
    view.renderMode = 0;
    const QImage points = grab();
    view.wireframe = true;
    EXPECT_EQ(grab(), points);
    for (int mode : {2, 3, 7, 9}) {
        view.renderMode = mode;
        const int covered = coverage(grab()).count;
        EXPECT_GT(covered, 0) << mode;
        EXPECT_LT(covered, silhouette / 2) << mode;
    }
}

TEST_F(ViewportPicture, BackFaceCullingHidesInwardFaces)
{
    // Wound clockwise as seen from the camera: the back of the plane faces us.
    Mesh m = plane(2, 1.0f);
    std::swap(m.triangles[0].i1, m.triangles[0].i2);
    std::swap(m.triangles[1].i1, m.triangles[1].i2);
    view.setFrontView();
    view.setMesh(m);
    EXPECT_GT(coverage(grab()).count, 1000);
    view.setBackFaceCulling(true);
    EXPECT_EQ(coverage(grab()).count, 0);
}

TEST_F(ViewportPicture, GridAndAxesAddPixels)
{
    view.setShowGrid(true);
    const QImage grid = grab();
    const int gridPixels = coverage(grid).count;
    EXPECT_GT(gridPixels, 500);
    EXPECT_EQ(gridPixels, countNear(grid, {77, 77, 77}, 1)) << "the grid is plain grey";
    save(grid, "grid");

    view.setShowGrid(false);
    view.setShowAxis(true);
    const QImage axes = grab();
    for (const Rgb& c : {Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}})
        EXPECT_GT(countNear(axes, c, 0), 20) << c.r << " " << c.g << " " << c.b;

    view.setShowGrid(true);
    const QImage both = grab();
    EXPECT_GT(coverage(both).count, gridPixels);
    save(both, "grid_axes");
}

TEST_F(ViewportPicture, FramingGivesSmallAndLargeMeshesTheSameSize)
{
    view.setMesh(cube(0.4f));
    const Coverage small = coverage(grab());
    view.setMesh(cube(9.0f));
    const Coverage large = coverage(grab());
    ASSERT_GT(small.count, 1000);
    EXPECT_NEAR(small.width(), large.width(), 2);
    EXPECT_NEAR(small.height(), large.height(), 2);
    EXPECT_NEAR(small.centreX(), large.centreX(), 1.5);
    EXPECT_NEAR(small.centreY(), large.centreY(), 1.5);
    // The whole mesh is in view with some margin.
    EXPECT_GT(large.minX, 5);
    EXPECT_LT(large.maxX, kSize - 5);

    view.setAutoFrameAll(false);
    view.setMesh(cube(0.4f));
    EXPECT_LT(coverage(grab()).width(), large.width() / 2) << "without framing the camera stays put";
}

TEST_F(ViewportPicture, FrontTopAndSideViewsOfAPlane)
{
    struct Case {
        const char* view;
        void (GLViewport::*preset)();
        int facingAxis; // the one plane that faces this view; the others are edge-on
    };
    const Case cases[] = {
        {"front", &GLViewport::setFrontView, 2},
        {"top", &GLViewport::setTopView, 1},
        {"side", &GLViewport::setSideView, 0},
    };
    view.setAutoFrameAll(false);
    for (const Case& c : cases)
        for (int axis = 0; axis < 3; ++axis) {
            (view.*c.preset)();
            view.zoom = 6.0f;
            view.setMesh(plane(axis, 1.0f));
            const QImage img = grab();
            const Coverage cov = coverage(img);
            if (axis == c.facingAxis) {
                // A square of side 2 at distance 6 fills 2 / (6 * 0.828) of the height.
                const int expected = static_cast<int>(kSize * 2.0f / (6.0f * 0.82842714f));
                EXPECT_NEAR(cov.width(), expected, 3) << c.view;
                EXPECT_NEAR(cov.height(), expected, 3) << c.view;
                EXPECT_NEAR(cov.count, expected * expected, expected * 4) << c.view;
                save(img, std::string("plane_") + c.view);
            } else {
                EXPECT_LT(cov.count, kSize) << c.view << " sees plane " << axis << " edge-on";
            }
        }
}

TEST_F(ViewportPicture, CameraAnglesPlaceTheAxesWhereExpected)
{
    // A small marker off the origin along one axis, and where it must show up.
    struct Case {
        const char* what;
        float rx, ry;
        Vec3 offset;
        int dx, dy; // sign of the marker's screen offset from the centre (y down)
    };
    const Case cases[] = {
        {"front: +X right", 0, 0, {2, 0, 0}, 1, 0},
        {"front: +Y up", 0, 0, {0, 2, 0}, 0, -1},
        {"top: +X right", 90, 0, {2, 0, 0}, 1, 0},
        {"top: +Z down", 90, 0, {0, 0, 2}, 0, 1},
        {"side: +Z right", 0, 90, {0, 0, 2}, 1, 0},
        {"side: +Y up", 0, 90, {0, 2, 0}, 0, -1},
        // Yaw applies to the mesh before pitch: +X turns to -Z, then up.
        {"pitch and yaw: +X up", 90, 90, {2, 0, 0}, 0, -1},
        {"pitch and yaw: +Z right", 90, 90, {0, 0, 2}, 1, 0},
    };
    view.setAutoFrameAll(false);
    for (const Case& c : cases) {
        view.rotationX = c.rx;
        view.rotationY = c.ry;
        view.zoom = 10.0f;
        Mesh marker = box(Vec3(0.3f, 0.3f, 0.3f));
        for (Vertex& v : marker.vertices)
            v.position += c.offset;
        view.setMesh(marker);
        const Coverage cov = coverage(grab());
        ASSERT_GT(cov.count, 50) << c.what;
        const double cx = cov.centreX() - (kSize - 1) / 2.0;
        const double cy = cov.centreY() - (kSize - 1) / 2.0;
        const auto sign = [](double d) { return d > 10 ? 1 : d < -10 ? -1 : 0; };
        EXPECT_EQ(sign(cx), c.dx) << c.what;
        EXPECT_EQ(sign(cy), c.dy) << c.what;
    }
}

TEST_F(ViewportPicture, ArrayIsRebuiltOnlyWhenTheMeshChanges)
{
    view.setMesh(cube(1.0f));
    const Coverage before = coverage(grab());
    EXPECT_FALSE(view.meshDirty);
    ASSERT_EQ(view.vertexData.size(), 12u * 27u);

    // Move every drawn corner far away by hand: repaints must keep using it.
    for (size_t i = 2; i < view.vertexData.size(); i += GLViewport::floatsPerCorner)
        view.vertexData[i] += 1000.0f;
    view.renderMode = 9;
    view.rotationY += 10.0f;
    EXPECT_EQ(coverage(grab()).count, 0);

    view.setMesh(cube(1.0f));
    view.renderMode = 3;
    view.rotationY -= 10.0f;
    EXPECT_EQ(coverage(grab()).count, before.count);
}

TEST_F(ViewportPicture, ClearMeshLeavesOnlyTheBackground)
{
    view.setMesh(cube(1.0f));
    const int drawn = coverage(grab()).count;
    ASSERT_GT(drawn, 1000);
    for (int mode = 0; mode < 10; ++mode) {
        view.renderMode = mode;
        view.clearMesh();
        EXPECT_EQ(coverage(grab()).count, 0) << "mode " << mode;
    }
    view.renderMode = 3;
    view.setMesh(cube(1.0f));
    EXPECT_EQ(coverage(grab()).count, drawn);
}

TEST_F(ViewportPicture, ResetAllOnAShownViewClearsThePicture)
{
    view.setMesh(cube(1.0f));
    view.setShowGrid(true);
    view.setBackFaceCulling(true);
    view.renderMode = 9;
    grab();
    view.resetAll();
    EXPECT_EQ(coverage(grab()).count, 0);
    view.makeCurrent();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2)) << "Studio lighting back on";
    view.doneCurrent();
    view.setMesh(cube(1.0f));
    EXPECT_GT(coverage(grab()).count, 1000);
}

} // namespace
