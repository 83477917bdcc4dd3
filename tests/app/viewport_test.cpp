// The 3D view: its draw array and camera without GL, and its pictures under a
// real X server. Pixel checks compare the view with itself (coverage, colours,
// sizes), never with stored images, so they hold across rasteriser versions.

#include "app/GLViewport.h"
#include "literal/ReferenceDrawArray.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Side of the square view in pixels; Coverage starts its minima at this value so that any covered
// pixel lowers them.
constexpr int kSize = 200;

// ---- meshes built by hand ----------------------------------------------

void addQuad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec3 colour)
{
    // Index of the first new vertex; the quad a, b, c, d becomes the triangles (a, b, c) and (a,
    // c, d), so on an empty mesh {0, 1, 2} and {0, 2, 3}. The corners must go round the quad in
    // order for the two triangles to cover it.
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
    // Each face gets its own four vertices carrying its normal, 24 vertices and 12 triangles in
    // all, with corners listed counterclockwise as seen from outside; the +Z face, for one, runs
    // (−x, −y), (x, −y), (x, y), (−x, y).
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

// A cube of side 2 × half in the default orange.
Mesh cube(float half) { return box(Vec3(half, half, half)); }

// A square of side 2s through the origin, perpendicular to the given axis (0 x, 1 y, 2 z).
Mesh plane(int axis, float s, Vec3 offset = Vec3())
{
    // u and v go round the square, (−s, −s), (s, −s), (s, s), (−s, s), in the two coordinates the
    // axis leaves free.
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
        // The offset is added after placing, which moves the whole square; the Vertices test uses
        // it to put a smaller square behind the first.
        c[i] += offset;
    }
    // The normal points along the positive axis, whichever axis was given.
    n = axis == 0 ? Vec3(1, 0, 0) : axis == 1 ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    Mesh m;
    addQuad(m, c[0], c[1], c[2], c[3], n, Vec3(0.9f, 0.9f, 0.9f));
    return m;
}

// ---- pictures ----------------------------------------------------------

struct Rgb {
    // Channels 0 to 255 held as ints, so the differences in near can go negative.
    int r, g, b;
};

Rgb rgbAt(const QImage& img, int x, int y)
{
    // pixel() returns 0xAARRGGBB; only the colour channels are kept.
    const QRgb p = img.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

// Each channel is compared separately within tol, default 2, so small rounding differences pass.
bool near(Rgb a, Rgb b, int tol = 2)
{
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// 0.21 × 255 = 53.55, which the framebuffer holds as 54.
const Rgb kBackground{51, 51, 54}; // (0.2, 0.2, 0.21)

// Tolerance 1, so only colours within one step of the clear colour count as empty.
bool isBackground(Rgb c) { return near(c, kBackground, 1); }

// Bounding box and count of the non-background pixels. minX and minY start at kSize and the maxima
// at −1, so the first covered pixel sets all four; with no pixel, width and height give 0 rather
// than −200.
struct Coverage {
    int count = 0;
    int minX = kSize, minY = kSize, maxX = -1, maxY = -1;
    int width() const { return count ? maxX - minX + 1 : 0; }
    int height() const { return count ? maxY - minY + 1 : 0; }
    double centreX() const { return 0.5 * (minX + maxX); }
    double centreY() const { return 0.5 * (minY + maxY); }
};

// Scans every pixel once; anything not near the background counts, including dark outline pixels.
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
    // Alpha is forced to 0xff so two pixels that differ only in alpha count as one colour; the map
    // keeps colours in QRgb order.
    std::map<QRgb, int> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!isBackground(rgbAt(img, x, y)))
                ++colours[img.pixel(x, y) | 0xff000000u];
    return colours;
}

Rgb mostCommon(const std::map<QRgb, int>& colours)
{
    // On a tie the first colour in QRgb order wins, since only a strictly larger count replaces
    // it; an empty map gives black.
    QRgb best = 0;
    int n = -1;
    for (const auto& [c, k] : colours)
        if (k > n) {
            best = c;
            n = k;
        }
    return {qRed(best), qGreen(best), qBlue(best)};
}

// Unlike coverage, this counts background pixels too when the colour is near the background.
int countNear(const QImage& img, Rgb colour, int tol)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (near(rgbAt(img, x, y), colour, tol))
                ++n;
    return n;
}

// 1 × 255, 0.15 × 255 = 38.25 and 0.75 × 255 = 191.25 give 255, 38 and 191; the rim is black, so a
// marker is a core of one colour ringed by black.
const Rgb kMarkerCore{255, 38, 191}; // (1, 0.15, 0.75)
const Rgb kMarkerRim{0, 0, 0};

// Groups of touching pixels of one colour, largest first.
std::vector<int> blobs(const QImage& img, Rgb colour)
{
    // seen marks pixels already put in a group, indexed y × width + x. Colours must match exactly
    // (tolerance 0), so a blended edge pixel is not part of the group beside it.
    std::vector<char> seen(static_cast<size_t>(img.width() * img.height()), 0);
    std::vector<int> sizes;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (seen[static_cast<size_t>(y * img.width() + x)] || !near(rgbAt(img, x, y), colour, 0))
                continue;
            int size = 0;
            // A work list instead of recursion keeps a region as large as the whole 200 × 200
            // image, 40 000 pixels, off the call stack.
            std::vector<std::pair<int, int>> todo = {{x, y}};
            // Pixels are marked when pushed, not when popped, so none enters the list twice.
            seen[static_cast<size_t>(y * img.width() + x)] = 1;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++size;
                // Four neighbours only: pixels that touch at a corner belong to separate groups.
                for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
                    if (nx < 0 || ny < 0 || nx >= img.width() || ny >= img.height())
                        continue;
                    char& s = seen[static_cast<size_t>(ny * img.width() + nx)];
                    if (!s && near(rgbAt(img, nx, ny), colour, 0)) {
                        s = 1;
                        todo.emplace_back(nx, ny);
                    }
                }
            }
            sizes.push_back(size);
        }
    // Reverse iterators sort largest first, so a test can compare the whole vector with an
    // expected list.
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

void save(const QImage& img, const std::string& name)
{
    // OVOLAN_TEST_OUTPUT_DIR comes from the build, and mkpath creates the directory on first use;
    // the pictures are saved for inspection, and no test reads them back.
    const QString dir = QStringLiteral(OVOLAN_TEST_OUTPUT_DIR "/viewport");
    QDir().mkpath(dir);
    img.save(dir + "/" + QString::fromStdString(name) + ".png");
}

// A viewport on screen with a live GL context.
class ShownViewport : public ::testing::Test {
protected:
    // Every picture test starts with the fixture's view on screen and its context created.
    void SetUp() override { show(view); }

    static void show(GLViewport& vp)
    {
        // The size is set before showing, so the first frame is already kSize × kSize.
        vp.resize(kSize, kSize);
        vp.show();
        QElapsedTimer clock;
        clock.start();
        // Polls for up to 10 s, handling events every 5 ms, until the widget has a GL context; a
        // display without GL then fails here with one clear message.
        while (!vp.isValid() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        ASSERT_TRUE(vp.isValid()) << "no GL context for the viewport";
    }

    QImage grab(GLViewport& vp)
    {
        // grabFramebuffer renders a frame and reads it back; converting to RGB32 gives every
        // picture the same format, so images compare with == and pixel() reads opaque colours.
        QImage img = vp.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        vp.makeCurrent();
        // glGetError needs the context current; it reports an error flag left by the frame just
        // drawn, so every grab also checks the drawing itself.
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
    // Three vertices with distinct normals and colours; the triangle lists them as 2, 0, 1, so the
    // order of the output shows which corner came first.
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
    const GLViewport::DrawArray expected = {
        0, 1, 0, 1, 0, 0, 0.7f, 0.8f, 0.9f, //
        0, 0, 0, 0, 0, 2, 0.1f, 0.2f, 0.3f, //
        1, 0, 0, 0, 1, 0, 0.4f, 0.5f, 0.6f,
    };
    // Whatever the array held before (a smaller, a larger, a far larger mesh) is gone.
    for (size_t before : {0u, 10u, 40u, 1000u}) {
        // Filled with −7 beforehand, so a leftover from an earlier array would show as −7 in the
        // comparison; 10 and 40 floats lie below and above the 27 floats of the result.
        GLViewport::DrawArray data(before, -7.0f);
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
    // Seven vertices, indices 0 to 6: vertex 3 lies on the line through 0 and 1, vertices 4 and 5
    // are not finite, and index 7 is past the end.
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
    GLViewport::DrawArray data;
    GLViewport::buildVertexData(m, data);
    // Three triangles survive, {0, 1, 2}, {0, 1, 6} and {2, 1, 0}: 3 triangles × 3 corners ×
    // floatsPerCorner floats.
    ASSERT_EQ(data.size(), 3u * 3u * GLViewport::floatsPerCorner);
    for (float f : data)
        EXPECT_TRUE(std::isfinite(f));
    // The last kept triangle is {2, 1, 0}.
    EXPECT_EQ(data[2 * 27 + 1], 1.0f);

    // Legs of 1e-3 give a face normal of length 1e-3 × 1e-3 = 1e-6, below the limit that the thin
    // triangle's 1e-3 passed.
    Mesh tiny;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1e-3f, 0, 0), Vec3(0, 1e-3f, 0)})
        tiny.vertices.emplace_back(p);
    tiny.triangles = {{0, 1, 2}}; // |n| = 1e-6
    // Built into the array that held three triangles: it must end up empty rather than keep them.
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
    // The face normal is the cross product of the edges (0, 2, 0) and (2, 0, 0), which is (0, 0,
    // −4), normalised to (0, 0, −1). A usable normal passes through at its own length, such as 3
    // in the first case or 0.5 once an infinite x is dropped from (inf, 0, 0.5).
    for (const Case& c : cases) {
        Mesh m;
        for (const Vec3& p : {Vec3(0, 0, 0), Vec3(0, 2, 0), Vec3(2, 0, 0)})
            m.vertices.emplace_back(p, c.normal);
        m.triangles = {{0, 1, 2}};
        GLViewport::DrawArray data;
        GLViewport::buildVertexData(m, data);
        ASSERT_EQ(data.size(), 27u) << c.what;
        for (int corner = 0; corner < 3; ++corner) {
            // Each corner takes nine floats, position, normal and colour, so its normal starts at
            // float corner × 9 + 3.
            const float* n = &data[corner * 9 + 3];
            EXPECT_EQ(n[0], c.expected.x) << c.what;
            EXPECT_EQ(n[1], c.expected.y) << c.what;
            EXPECT_EQ(n[2], c.expected.z) << c.what;
        }
    }
}

// A mesh whose every vertex has the given normal, one triangle per corner triple.
Mesh soup(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals, std::vector<Triangle> triangles)
{
    // Normals repeat with i % normals.size(), so a single normal serves every vertex and a list of
    // two alternates. Colours change with the index, red with period 10 and blue with period 20,
    // so corners from different vertices differ in the draw array.
    Mesh m;
    for (size_t i = 0; i < positions.size(); ++i) {
        Vertex v(positions[i], normals[i % normals.size()]);
        v.color = Vec3(0.1f * static_cast<float>(i % 10), 0.5f, 1.0f - 0.05f * static_cast<float>(i % 20));
        m.vertices.push_back(v);
    }
    m.triangles = std::move(triangles);
    return m;
}

bool sameBits(const GLViewport::DrawArray& built, const std::vector<float>& reference)
{
    // memcmp compares bit patterns, so it tells +0 from −0 and finds a NaN equal to the same NaN,
    // which == would not. data() of an empty vector need not point anywhere, hence the separate
    // empty case.
    return built.size() == reference.size() &&
           (built.empty() || std::memcmp(built.data(), reference.data(), built.size() * sizeof(float)) == 0);
}

// Every case the builder decides on: usable and unusable normals on both
// sides of the length limit, faces on both sides of the area limit,
// overflowing and non-finite corners, indices past the vertices.
std::vector<std::pair<std::string, Mesh>> drawArrayCases()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // up and down are the floats just above and just below 1e-4, the length limit for normals, so
    // both sides of it are tried at the smallest possible step.
    const float up = std::nextafter(1e-4f, 1.0f);
    const float down = std::nextafter(1e-4f, 0.0f);
    const float half = 7.0710677e-5f; // |(half, half, 0)| is about 1e-4
    std::vector<std::pair<std::string, Mesh>> cases;
    cases.emplace_back("empty", Mesh());
    cases.emplace_back("vertices without triangles", soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {}));
    cases.emplace_back("cube with usable normals", cube(1.0f));

    // Besides the limit cases: 1e30, and 3e19 in every component, overflow when squared (1e60 and
    // 2.7e39 exceed the float range); then −0 components, a subnormal 1e-40, zero, and NaN and
    // infinite components, alone and mixed.
    const std::vector<Vec3> normals = {
        {0, 0, 1}, {1e-4f, 0, 0}, {down, 0, 0}, {up, 0, 0}, {0, down, 0}, {half, half, 0},
        {std::nextafter(half, 0.0f), half, 0}, {std::nextafter(half, 1.0f), half, 0}, {1e30f, 0, 0},
        {3e19f, 3e19f, 3e19f}, {-0.0f, 1, -0.0f}, {1e-40f, 0, 0}, {0, 0, 0}, {nan, 1, 0}, {inf, 0, 0.5f},
        {-inf, inf, nan}, {nan, nan, nan}, {0, -1, 0},
    };
    std::vector<Vec3> fan;
    std::vector<Triangle> fanTriangles;
    // Vertex i lies on a rising spiral, (cos 0.3i, sin 0.3i, 0.1i), and the fan (0, i − 1, i)
    // starts at i = 2, so the 18 vertices give 16 triangles and vertex i carries normals[i].
    for (size_t i = 0; i < normals.size(); ++i) {
        const float a = 0.3f * static_cast<float>(i);
        fan.emplace_back(std::cos(a), std::sin(a), 0.1f * static_cast<float>(i));
        if (i >= 2)
            fanTriangles.push_back({0, static_cast<uint32_t>(i - 1), static_cast<uint32_t>(i)});
    }
    cases.emplace_back("normals around the length limit", soup(fan, normals, fanTriangles));

    // Right triangles with legs 1 and b: |face normal| = b around 1e-5.
    std::vector<Vec3> thin = {{0, 0, 0}, {1, 0, 0}};
    std::vector<Triangle> thinTriangles;
    for (const float b : {1e-5f, std::nextafter(1e-5f, 0.0f), std::nextafter(1e-5f, 1.0f), 9.99e-6f, 1.001e-5f,
                          1e-3f, 1e19f, 1e20f, 3e38f}) {
        thin.emplace_back(0, b, 0);
        thinTriangles.push_back({0, 1, static_cast<uint32_t>(thin.size() - 1)});
    }
    // Its squared normal length is the smallest float whose root still rounds
    // to 1e-5, one step below 1e-5 squared: kept.
    thin.emplace_back(0.0f, 0x1.da8676p-18f, 0x1.da899p-18f);
    thinTriangles.push_back({0, 1, static_cast<uint32_t>(thin.size() - 1)});
    // The normals alternate between zero and (0, 0, 1), so half the corners fall back on the face
    // normal.
    cases.emplace_back("faces around the area limit and overflowing", soup(thin, {{0, 0, 0}, {0, 0, 1}}, thinTriangles));

    // Seven vertices: triangle {5, 6, 2} has two infinite corners, and 7, 8, 9 and 4294967295, the
    // largest uint32_t, are past the end.
    cases.emplace_back("degenerate, non-finite and out-of-range",
                       soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {nan, 0, 0}, {inf, 0, 0}, {-inf, 1, 0}},
                            {{0, 0, 1}},
                            {{0, 1, 2}, {0, 1, 3}, {0, 1, 1}, {0, 4, 2}, {0, 5, 2}, {5, 6, 2}, {0, 1, 7},
                             {7, 8, 9}, {4294967295u, 0, 1}, {2, 1, 0}}));

    // Seeded soup: normals drawn from the special values, some indices out of range.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    std::uniform_int_distribution<size_t> pick(0, normals.size() - 1);
    std::uniform_int_distribution<uint32_t> index(0, 209);
    std::vector<Vec3> points, soupNormals;
    for (int i = 0; i < 200; ++i) {
        points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
        soupNormals.push_back(normals[pick(random)]);
    }
    std::vector<Triangle> soupTriangles;
    for (int i = 0; i < 400; ++i)
        soupTriangles.push_back({index(random), index(random), i % 7 == 0 ? 3u : index(random)});
    cases.emplace_back("seeded soup", soup(points, soupNormals, soupTriangles));
    return cases;
}

TEST(ViewportVertexData, MatchesTheReferenceBuilderBitForBit)
{
    // Built into fresh storage, and into one array reused from case to case
    // as the viewport reuses its own.
    GLViewport::DrawArray reused(5000, -7.0f);
    for (const auto& [what, mesh] : drawArrayCases()) {
        std::vector<float> expected;
        // The viewport's builder must produce the same floats in the same order as this one, bit
        // for bit.
        reference::buildVertexData(mesh, expected);
        GLViewport::DrawArray fresh;
        GLViewport::buildVertexData(mesh, fresh);
        EXPECT_TRUE(sameBits(fresh, expected)) << what << ": " << fresh.size() << " floats, expected "
                                               << expected.size();
        GLViewport::buildVertexData(mesh, reused);
        EXPECT_TRUE(sameBits(reused, expected)) << what << " in reused storage";
    }
}

// A strip of the given number of triangles over triangles + 2 vertices.
Mesh strip(uint32_t triangles)
{
    std::vector<Vec3> points;
    std::vector<Triangle> tris;
    // Point i is (i / 2, i % 2) in integer division, giving (0,0), (0,1), (1,0), (1,1), and so on;
    // every triangle {i, i + 1, i + 2} therefore has area 1/2 and none is dropped, whatever its
    // winding.
    for (uint32_t i = 0; i < triangles + 2; ++i)
        points.emplace_back(static_cast<float>(i / 2), static_cast<float>(i % 2), 0.0f);
    for (uint32_t i = 0; i < triangles; ++i)
        tris.push_back({i, i + 1, i + 2});
    return soup(points, {{0, 0, 1}}, tris);
}

TEST(ViewportVertexData, ReusesItsStorageAndGivesBackWhatAMuchSmallerMeshLeaves)
{
    // 27 floats per triangle: three corners of position, normal and colour.
    constexpr size_t perTriangle = 3 * GLViewport::floatsPerCorner;
    GLViewport::DrawArray data;
    GLViewport::buildVertexData(strip(1000), data);
    const float* storage = data.data();
    // The first build reserves exactly what 1000 triangles need, 27 000 floats.
    ASSERT_EQ(data.capacity(), 1000 * perTriangle);

    GLViewport::buildVertexData(strip(1000), data);
    EXPECT_EQ(data.data(), storage) << "the same size again";
    // 600 of 1000 triangles reuse the storage in place; the single triangle below is far enough
    // smaller that the capacity shrinks to 27.
    GLViewport::buildVertexData(strip(600), data);
    EXPECT_EQ(data.data(), storage) << "somewhat smaller";
    EXPECT_EQ(data.size(), 600 * perTriangle);

    GLViewport::buildVertexData(strip(1), data);
    EXPECT_EQ(data.capacity(), perTriangle) << "far smaller: the rest is given back";
    GLViewport::buildVertexData(strip(1500), data);
    EXPECT_EQ(data.capacity(), 1500 * perTriangle) << "growing takes what is needed, no more";
}

TEST(ViewportMarkerData, EachVertexOfADrawnTriangleOnceInVertexOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Nine vertices, 0 to 8; markers go to vertices 0, 1, 3 and 4, the only ones in a drawn
    // triangle, each once and in index order, whatever order the triangles list them in.
    const Mesh m = soup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {3, 0, 0}, {nan, 0, 0}, {0, 2, 0},
                         {5, 5, 5}},
                        {{0, 0, 1}},
                        {
                            {3, 1, 0}, // kept
                            {1, 3, 4}, // kept, shares 1 and 3
                            {1, 4, 5}, // collinear: 5 is used by nothing drawn
                            {0, 6, 3}, // NaN corner
                            {2, 7, 9}, // index past the vertices: 2 and 7 stay unmarked
                            {4, 1, 3}, // kept again
                            // vertex 8 is in no triangle
                        });
    // Position only, three floats per marker: (0,0,0), (1,0,0), (1,1,0) and (2,0,0).
    const GLViewport::DrawArray expected = {0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 0, 0};
    // 100 floats of −7 first, so the result must replace the array rather than add to it.
    GLViewport::DrawArray markers(100, -7.0f);
    GLViewport::buildMarkerData(m, markers);
    EXPECT_EQ(markers, expected);

    GLViewport::buildMarkerData(soup({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 0, 1}}, {{0, 1, 2}}), markers);
    EXPECT_TRUE(markers.empty()) << "a mesh of degenerate triangles has no markers";
    GLViewport::buildMarkerData(cube(1.0f), markers);
    EXPECT_EQ(markers.size(), 24u * GLViewport::floatsPerMarker) << "coincident vertices are still vertices";
}

TEST(ViewportPointData, EveryFiniteVertexOnceInVertexOrderInTheCornerLayout)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Mesh m;
    const auto add = [&](Vec3 p, Vec3 n, Vec3 colour) {
        Vertex v(p, n);
        v.color = colour;
        v.uv[0] = 5.0f; // not part of a point
        m.vertices.push_back(v);
    };
    add({1, 2, 3}, {0, 0, 1}, {0.1f, 0.2f, 0.3f});
    add({nan, 0, 0}, {0, 1, 0}, {1, 1, 1});
    add({0, inf, 0}, {0, 1, 0}, {1, 1, 1});
    add({0, 0, -inf}, {0, 1, 0}, {1, 1, 1});
    add({-1e30f, 0, 1e30f}, {0, 0, 0}, {0.4f, 0.5f, 0.6f}); // far, but finite
    add({1, 2, 3}, {0, 1, 0}, {0.7f, 0.8f, 0.9f});          // a repeated position is another point
    // Vertices 1 to 3 are not finite and are left out; vertex 4's zero normal is copied as it is,
    // unlike in the triangle array, where a face normal replaces it.
    const GLViewport::DrawArray expected = {
        1, 2, 3, 0, 0, 1, 0.1f, 0.2f, 0.3f,        //
        -1e30f, 0, 1e30f, 0, 0, 0, 0.4f, 0.5f, 0.6f, //
        1, 2, 3, 0, 1, 0, 0.7f, 0.8f, 0.9f,
    };
    // 54 floats is twice the result's 27, and 1000 far more.
    for (size_t before : {0u, 10u, 54u, 1000u}) {
        GLViewport::DrawArray data(before, -7.0f);
        GLViewport::buildPointData(m, data);
        EXPECT_EQ(data, expected) << "array of " << before << " floats before";
    }

    Mesh lost;
    lost.vertices.emplace_back(Vec3(nan, nan, nan));
    GLViewport::DrawArray data(5, -7.0f);
    GLViewport::buildPointData(lost, data);
    EXPECT_TRUE(data.empty()) << "no finite vertex, nothing to draw";

    // The limit holds for the point array as for the triangle array.
    Mesh one;
    one.vertices.emplace_back(Vec3(0, 0, 0));
    // One point needs floatsPerCorner × sizeof(float) = 9 × 4 = 36 bytes; the third argument is
    // the byte limit, and one byte less makes the build throw std::bad_alloc, as a failed
    // allocation would.
    const size_t bytes = GLViewport::floatsPerCorner * sizeof(float);
    EXPECT_NO_THROW(GLViewport::buildPointData(one, data, bytes));
    EXPECT_THROW(GLViewport::buildPointData(one, data, bytes - 1), std::bad_alloc);
}

TEST(ViewportProjection, FollowsTheAspectAndSurvivesAnEmptySide)
{
    // A view twice as wide as it is high: only the horizontal scale wide[0] depends on the aspect,
    // and it is half the vertical scale wide[5].
    const auto wide = GLViewport::projection(400, 200);
    EXPECT_FLOAT_EQ(wide[0], 2.4142134f / 2.0f);
    EXPECT_FLOAT_EQ(wide[5], 2.4142134f);
    // In OpenGL's column-major order, index 11 is the −1 that sets w to −z, and 10 and 14 are the
    // depth terms.
    EXPECT_FLOAT_EQ(wide[10], -1.002002f);
    EXPECT_FLOAT_EQ(wide[11], -1.0f);
    EXPECT_FLOAT_EQ(wide[14], -0.2002002f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15})
        EXPECT_EQ(wide[i], 0.0f) << i;

    // A zero width or height must not divide into an infinity or NaN.
    for (const auto& [w, h] : {std::pair{300, 0}, std::pair{0, 300}, std::pair{0, 0}})
        for (float f : GLViewport::projection(w, h))
            EXPECT_TRUE(std::isfinite(f)) << w << " x " << h;
}

// ---- state and camera, without GL --------------------------------------

TEST(ViewportState, StartsEmptyWithTheDefaultCameraAndModes)
{
    // These are the defaults resetAll is compared with below, apart from autoFrameAll, which
    // starts on here but is off after a reset.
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
    // A single vertex and coincident vertices have a zero diagonal and are expected at zoom 10,
    // replacing the 33 each case starts from.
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
    // Each corner of the box appears in three faces' vertices, so losing one vertex to NaN leaves
    // the box, and so the zoom, unchanged.
    Mesh withNaN = cube(0.5f);
    withNaN.vertices.front().position.x = std::numeric_limits<float>::quiet_NaN();

    // A unit cube's diagonal √3 ≈ 1.732, divided by 0.82842714 and given a margin of 1.2, is ≈
    // 2.509. The same formula gives 40 / 0.828 × 1.2 ≈ 57.9, clamped to 50, and 0.0145, clamped to
    // 1.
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
        // 33 differs from every expected value, so a case that left the zoom alone would show.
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

TEST(ViewportState, SetMeshReusesTheCopysStorageAndGivesBackWhatAMuchSmallerMeshLeaves)
{
    // strip(1000) has 1002 vertices and 1000 triangles.
    GLViewport vp;
    vp.setMesh(strip(1000));
    const Vertex* vertices = vp.mesh.vertices.data();
    const Triangle* triangles = vp.mesh.triangles.data();
    // 600 triangles reuse both buffers in place.
    vp.setMesh(strip(600));
    EXPECT_EQ(vp.mesh.vertices.data(), vertices);
    EXPECT_EQ(vp.mesh.triangles.data(), triangles);
    EXPECT_EQ(vp.mesh.triangles.size(), 600u);

    // One triangle shrinks them to exactly 3 vertices and 1 triangle.
    vp.setMesh(strip(1));
    EXPECT_EQ(vp.mesh.vertices.capacity(), 3u);
    EXPECT_EQ(vp.mesh.triangles.capacity(), 1u);
    vp.setMesh(strip(1500));
    EXPECT_EQ(vp.mesh.vertices.capacity(), 1502u) << "growing takes what is needed, no more";
    EXPECT_EQ(vp.mesh.triangles, strip(1500).triangles);
}

TEST(ViewportCamera, SetMeshCopiesAndFramesOnlyWhenAsked)
{
    Mesh source = cube(0.5f);
    source.name = "Box";
    GLViewport vp;
    // meshDirty is cleared first, so the test sees setMesh set it again.
    vp.meshDirty = false;
    vp.zoom = 33.0f;
    vp.setMesh(source);
    EXPECT_EQ(vp.mesh.vertices.size(), source.vertices.size());
    EXPECT_EQ(vp.mesh.triangles, source.triangles);
    EXPECT_EQ(vp.mesh.name, "Box");
    EXPECT_TRUE(vp.meshDirty);
    // Framing is on by default: the cube of half size 0.5 gets the 2.509 worked out in the framing
    // test.
    EXPECT_NEAR(vp.zoom, 2.509f, 1e-3f);

    // With framing off, the zoom and the angles stay as they were.
    vp.setAutoFrameAll(false);
    vp.zoom = 33.0f;
    vp.rotationX = 12.0f;
    vp.setMesh(cube(4.0f));
    EXPECT_EQ(vp.zoom, 33.0f);
    EXPECT_EQ(vp.rotationX, 12.0f);

    vp.setAutoFrameAll(true);
    // A mesh with no vertices has no box to frame, even with framing on.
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
    // Each preset sets both angles, and only resetView also restores zoom 10; the starting angles
    // −5 and 200 make any angle left unset show.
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
    // The event is sent synchronously, so the handler has run when this returns; the global
    // position is mapped from the widget.
    QMouseEvent event(type, pos, vp.mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&vp, &event);
}

void sendWheel(GLViewport& vp, QPoint angleDelta)
{
    const QPointF pos(50, 50);
    // angleDelta carries the wheel steps, 120 per notch; the pixel delta is empty.
    QWheelEvent event(pos, vp.mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&vp, &event);
}

TEST(ViewportCamera, LeftDragOrbitsHalfADegreePerPixel)
{
    GLViewport vp;
    // The press stores its position rounded to whole pixels: (20.4, 30.6) becomes (20, 31).
    sendMouse(vp, QEvent::MouseButtonPress, {20.4, 30.6}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(vp.lastMousePos, QPoint(20, 31));
    // The move from (20, 31) to (30.4, 35.0) is 10.4 across, truncated to 10, and 4 down; at half
    // a degree per pixel that adds 5 to rotationY and 2 to rotationX.
    sendMouse(vp, QEvent::MouseMove, {30.4, 35.0}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(vp.rotationY, 45.0f + 5.0f);
    EXPECT_FLOAT_EQ(vp.rotationX, 30.0f + 2.0f); // 35.0 - 31 = 4 pixels down
    EXPECT_EQ(vp.lastMousePos, QPoint(30, 35));
    // Fractions truncate toward zero: -2.7 counts as -2.
    sendMouse(vp, QEvent::MouseMove, {27.3, 35.0}, Qt::NoButton, Qt::LeftButton);
    // −2 pixels are −1 degree: 50 − 1 = 49.
    EXPECT_FLOAT_EQ(vp.rotationY, 50.0f - 1.0f);
    // Angles are not wrapped.
    for (int i = 0; i < 4; ++i) {
        // Each press resets the remembered position, so every 200-pixel move adds 100 degrees:
        // four moves add 400 to the 49.
        sendMouse(vp, QEvent::MouseButtonPress, {27.0, 35.0}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseMove, {27.0 + 200.0, 35.0}, Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_FLOAT_EQ(vp.rotationY, 49.0f + 400.0f);

    // Right button: only the remembered position moves.
    sendMouse(vp, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    // A right-button drag moves lastMousePos to the cursor but changes no angle.
    sendMouse(vp, QEvent::MouseMove, {60, 90}, Qt::NoButton, Qt::RightButton);
    EXPECT_FLOAT_EQ(vp.rotationY, 449.0f);
    EXPECT_FLOAT_EQ(vp.rotationX, 32.0f);
    EXPECT_EQ(vp.lastMousePos, QPoint(60, 90));
}

TEST(ViewportCamera, WheelStepsZoomAndStopAtTheLimits)
{
    GLViewport vp;
    // The expected values move 1.2 per notch of 120: one notch in from 10 gives 8.8, and two
    // notches out add 2.4 to give 11.2.
    sendWheel(vp, {0, 120});
    EXPECT_NEAR(vp.zoom, 8.8f, 1e-5f);
    sendWheel(vp, {0, -240});
    EXPECT_NEAR(vp.zoom, 11.2f, 1e-5f);
    sendWheel(vp, {500, 0});
    EXPECT_NEAR(vp.zoom, 11.2f, 1e-5f) << "horizontal delta ignored";
    // Twenty notches in would go below 1 and stop there; fifty notches out stop at 50.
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

    // resetAll empties the mesh and the draw array, restores the camera and mode defaults, turns
    // framing off and leaves wireframe as it was.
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
    const GLViewport::DrawArray drawn = vp.vertexData;
    vp.clearMesh();

    EXPECT_TRUE(vp.mesh.vertices.empty());
    EXPECT_TRUE(vp.mesh.triangles.empty());
    // The cleared mesh's name is the empty string, not the "Mesh" a new viewport starts with.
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
    // Number of lights the preset switches on, from GL_LIGHT0 upward; the others must be off.
    int lights;
    // Compared only when the model view was the identity as the light was set, so the position GL
    // reports is the one given.
    float light0Position[3];
    float light0Diffuse[3];
    float lastSpecular[3]; // specular of the preset's last light
    // Red channel of the material's front specular colour.
    float materialSpecular;
    // Shininess as read from the back face's material.
    float shininess;
};

// Rows in enum order with Rim last, which is why shininess 50 remains after the out-of-range mode
// below.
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
    // Every GL query needs the view's context current; it is released at the end.
    vp.makeCurrent();
    // GL_LIGHT0 + i names light i, since the light constants are consecutive; light i must be on
    // exactly when i < lights.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(glIsEnabled(GL_LIGHT0 + i) == GL_TRUE, i < row.lights) << "preset " << row.mode << " light " << i;
    float v[4];
    if (checkPosition) {
        // GL returns a light position in eye coordinates, transformed by the model view that was
        // current when it was set, so it equals the table only when that was the identity.
        glGetLightfv(GL_LIGHT0, GL_POSITION, v);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(v[k], row.light0Position[k]) << "preset " << row.mode;
        // w = 1: every preset places light 0 at a point rather than in a direction.
        EXPECT_FLOAT_EQ(v[3], 1.0f);
    }
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(v[k], row.light0Diffuse[k]) << "preset " << row.mode;
    // GL_LIGHT0 + lights − 1 is the preset's last light, GL_LIGHT2 for a three-light preset.
    glGetLightfv(GL_LIGHT0 + row.lights - 1, GL_SPECULAR, v);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(v[k], row.lastSpecular[k]) << "preset " << row.mode;
    // glGetMaterialfv fills four floats; only the red one is compared.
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
        // A hidden viewport per preset: the mode is set before any context exists and must be
        // applied once show() creates one.
        GLViewport hidden;
        hidden.setLightingMode(row.mode);
        show(hidden);
        expectPreset(hidden, row, true);
    }
}

TEST_F(ViewportLighting, EveryPresetSwitchesLightsAndMaterial)
{
    // One cube for all presets; each preset is applied to the shown context and read back before
    // the grab.
    view.setMesh(cube(1.0f));
    std::set<QRgb> centres;
    for (const PresetRow& row : kPresetRows) {
        view.setLightingMode(row.mode);
        expectPreset(view, row, false);
        const QImage img = grab();
        EXPECT_GT(coverage(img).count, kSize * kSize / 8) << "preset " << row.mode;
        // The same pixel, 20 below the centre, under each preset; six presets must give six
        // different colours there.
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
    // A final grab checks that drawing with no lights raises no GL error.
    grab();
}

// ---- pictures ----------------------------------------------------------

class ViewportPicture : public ShownViewport {};

TEST_F(ViewportPicture, EmptyViewShowsOnlyTheBackground)
{
    const QImage img = grab();
    ASSERT_EQ(img.size(), QSize(kSize, kSize));
    EXPECT_EQ(coverage(img).count, 0);
    // The corner pixel shows the clear colour.
    EXPECT_TRUE(near(rgbAt(img, 0, 0), kBackground, 1));
    save(img, "empty");

    // A mesh whose triangles are all degenerate looks the same, in every mode.
    Mesh collinear;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)})
        collinear.vertices.emplace_back(p);
    collinear.triangles = {{0, 1, 2}};
    // Modes 0 to 9: no mode may draw anything, markers included, for a mesh whose only triangle is
    // degenerate.
    for (int mode = 0; mode < 10; ++mode) {
        view.setMesh(collinear);
        view.renderMode = mode;
        EXPECT_EQ(coverage(grab()).count, 0) << "mode " << mode;
    }
}

TEST_F(ViewportPicture, RenderModesDifferAsDescribed)
{
    // Entry i names render mode i; the names also go into the saved file names.
    const char* names[10] = {"points", "wireframe", "flat", "solid", "solid_wireframe",
                             "hidden_line", "vertices", "smooth", "flat_lines", "xray"};
    // 1 × 255, 0.5 × 255 = 127.5 and 0.1 × 255 = 25.5, held as 255, 128 and 26.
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
    // Solid's covered pixel count serves as the silhouette; the filled modes must match it within
    // 2 %.
    const int silhouette = cov[3].count;
    ASSERT_GT(silhouette, kSize * kSize / 8);
    const auto sameSilhouette = [&](int mode) {
        EXPECT_NEAR(cov[mode].count, silhouette, silhouette / 50) << names[mode];
    };

    // Unlit modes show the vertex colour itself.
    for (int mode : {0, 1}) {
        // Points and wireframe are unlit, so every covered pixel is the vertex colour within 1.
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
    // Twelve triangles, so flat shading gives at most twelve colours.
    EXPECT_LE(palette(img[2]).size(), 12u) << "flat shading: one colour per triangle";
    EXPECT_NE(img[2], img[3]);

    // Outlines over the fill.
    sameSilhouette(4);
    // The outlines are (51, 51, 51), which the solid picture never contains.
    EXPECT_GT(countNear(img[4], {51, 51, 51}, 0), 100) << "dark outlines";
    EXPECT_EQ(countNear(img[3], {51, 51, 51}, 0), 0);
    sameSilhouette(8);
    EXPECT_NE(img[8], img[2]);

    // Hidden Line: white faces, black visible edges, back edges hidden.
    sameSilhouette(5);
    const int white = countNear(img[5], {255, 255, 255}, 0);
    const int black = countNear(img[5], {0, 0, 0}, 0);
    // Hidden line shows white faces and black edges only, so the two counts add up to every
    // covered pixel; edges behind the faces are hidden, hence fewer black pixels than the
    // wireframe covers.
    EXPECT_EQ(white + black, cov[5].count) << "nothing but white and black";
    EXPECT_GT(black, 100);
    EXPECT_LT(black, cov[1].count) << "fewer edges than the see-through wireframe";

    // X-Ray: translucent blue, the closed box seen through two layers.
    sameSilhouette(9);
    const Rgb xray = mostCommon(palette(img[9]));
    // Each layer is drawn at 30 % over what lies behind it: once = 0.3 c + 0.7 bg, then the front
    // face over that. For red: 0.3 × 127.5 + 0.7 × 51 = 73.95, then 0.3 × 127.5 + 0.7 × 73.95 ≈
    // 90.0.
    const auto layers = [](float c, float bg) {
        const float once = 0.3f * c + 0.7f * bg;
        return static_cast<int>(std::lround(0.3f * c + 0.7f * once));
    };
    // The x-ray colour times 255 is 127.5, 178.5 and 255, that is (0.5, 0.7, 1.0); the
    // background's blue is 53.55 before rounding.
    EXPECT_TRUE(near(xray, {layers(127.5f, 51.0f), layers(178.5f, 51.0f), layers(255.0f, 53.55f)}, 3))
        << xray.r << " " << xray.g << " " << xray.b;

    // Vertices: the Solid picture with a marker on top at each corner that
    // faces the camera; the eighth corner is behind the box.
    int changed = 0, notMarker = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (img[6].pixel(x, y) != img[3].pixel(x, y)) {
                ++changed;
                const Rgb c = rgbAt(img[6], x, y);
                notMarker += !near(c, kMarkerCore, 0) && !near(c, kMarkerRim, 0);
            }
    // Seven markers with nine core pixels each change at least 63 pixels.
    EXPECT_GT(changed, 7 * 9);
    EXPECT_EQ(notMarker, 0) << "only markers differ from Solid";
    EXPECT_EQ(blobs(img[6], kMarkerCore).size(), 7u);
}

TEST_F(ViewportPicture, VerticesModeMarksEachVertexOfADrawnTriangleOnce)
{
    // A plane facing the camera, a smaller one hidden behind it, a vertex no
    // triangle uses and a degenerate triangle, both in front of the plane.
    Mesh m = plane(2, 1.0f);
    // The second plane, half the size and 1 behind, lies wholly behind the first as seen from the
    // front, so none of its corners may show a marker.
    m.merge(plane(2, 0.5f, Vec3(0.0f, 0.0f, -1.0f)));
    const auto base = static_cast<uint32_t>(m.vertices.size());
    // (0, 0, 0.5) is used by no triangle; the other three lie on one line and make a degenerate
    // triangle.
    for (const Vec3& p : {Vec3(0, 0, 0.5f), Vec3(0.3f, 0.3f, 0.3f), Vec3(0.4f, 0.4f, 0.3f), Vec3(0.5f, 0.5f, 0.3f)})
        m.vertices.emplace_back(p, Vec3(0, 0, 1));
    m.triangles.push_back({base + 1, base + 2, base + 3});
    // Framing off and zoom 6 fix the camera, so the plane's four corners fall at known places
    // inside the view.
    view.setAutoFrameAll(false);
    view.setFrontView();
    view.zoom = 6.0f;
    view.renderMode = GLViewport::Vertices;
    view.setMesh(m);
    const QImage img = grab();
    save(img, "vertices_plane");

    const std::vector<int> cores = blobs(img, kMarkerCore);
    // A marker is a 3 × 3 core in a 5 × 5 square, so each rim has 25 − 9 = 16 pixels.
    EXPECT_EQ(cores, std::vector<int>(4, 9)) << "one whole 3 x 3 marker at each corner of the front plane";
    EXPECT_EQ(countNear(img, kMarkerRim, 0), 4 * (25 - 9)) << "each with a whole dark rim";
    const Rgb centre = rgbAt(img, kSize / 2, kSize / 2);
    EXPECT_FALSE(isBackground(centre)) << "the shaded plane under the markers";
    EXPECT_FALSE(near(centre, kMarkerCore, 0) || near(centre, kMarkerRim, 0)) << "no marker for an unused vertex";
}

// Where a point lands in the front view from the given distance, in pixels
// from the top left corner.
std::pair<double, double> frontViewPixel(Vec3 p, float zoom)
{
    // The formula places the camera at z = zoom looking down −z, and 2.4142134 is the projection's
    // vertical scale, used for x too in a square view. For (0.8, 0.8, 0) at zoom 6: 2.4142 × 0.8 /
    // 6 ≈ 0.322, so pixel (132.2, 67.8).
    const float w = zoom - p.z;
    const double x = 2.4142134f * p.x / w;
    const double y = 2.4142134f * p.y / w;
    // Normalised −1..1 becomes 0..kSize, with y flipped because image rows run downwards.
    return {(x + 1.0) * kSize / 2.0, (1.0 - y) * kSize / 2.0};
}

// The mean pixel centre of every pixel of exactly this colour.
std::pair<double, double> centreOf(const QImage& img, Rgb colour)
{
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (near(rgbAt(img, x, y), colour, 0)) {
                // Pixel centres lie at +0.5, so one pixel at column x centres at x + 0.5; with no
                // match, both values are −1.
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    return {n ? sx / n : -1.0, n ? sy / n : -1.0};
}

TEST_F(ViewportPicture, APointSetShowsEachFinitePointInItsOwnColourInEveryMode)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Point {
        Vec3 position;
        Rgb colour;
        bool shown;
    };
    // Five finite points are shown; the magenta one shares the white one's screen spot but lies
    // behind it, and the NaN and infinite ones draw nothing. With no triangles the mesh is a point
    // set.
    const Point points[] = {
        {{0.8f, 0.8f, 0.0f}, {255, 0, 0}, true},
        {{-0.8f, 0.8f, 0.0f}, {0, 255, 0}, true},
        {{-0.8f, -0.8f, 0.5f}, {0, 0, 255}, true},
        {{0.8f, -0.6f, -2.0f}, {255, 255, 0}, true},
        {{0.0f, 0.0f, 1.0f}, {255, 255, 255}, true},
        {{0.0f, 0.0f, -1.0f}, {255, 0, 255}, false}, // drawn later on the same spot, but behind
        {{nan, 0.0f, 0.0f}, {0, 255, 255}, false},
        {{0.3f, inf, 0.0f}, {0, 255, 255}, false},
    };
    const auto cloudOf = [&](float scale, bool finiteOnly) {
        Mesh cloud;
        for (const Point& p : points) {
            const Vec3& q = p.position;
            // finiteOnly leaves out the non-finite points, since framing counts every vertex.
            if (finiteOnly && !(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)))
                continue;
            // No usable normal: a point is drawn unlit.
            Vertex v(Vec3(p.position.x * scale, p.position.y * scale, p.position.z * scale), Vec3(nan, 0, 0));
            v.color = Vec3(p.colour.r / 255.0f, p.colour.g / 255.0f, p.colour.b / 255.0f);
            cloud.vertices.push_back(v);
        }
        return cloud;
    };
    // Each shown point a whole 3 x 3 square of its colour where the camera
    // puts it, nothing of the others, and the background elsewhere.
    const auto expectPoints = [&](const QImage& img, float scale, const std::string& what) {
        // Each shown point must be one 3 × 3 group of its colour centred within a pixel of where
        // frontViewPixel puts it; the total of 9 × shown confirms nothing else is drawn.
        int shown = 0;
        for (const Point& p : points) {
            if (!p.shown) {
                EXPECT_EQ(countNear(img, p.colour, 1), 0) << what;
                continue;
            }
            ++shown;
            EXPECT_EQ(blobs(img, p.colour), std::vector<int>{9}) << what << ": point " << shown;
            const Vec3 at(p.position.x * scale, p.position.y * scale, p.position.z * scale);
            const auto [ex, ey] = frontViewPixel(at, view.zoom);
            const auto [x, y] = centreOf(img, p.colour);
            EXPECT_NEAR(x, ex, 1.0) << what << ": point " << shown;
            EXPECT_NEAR(y, ey, 1.0) << what << ": point " << shown;
        }
        EXPECT_EQ(coverage(img).count, 9 * shown) << what;
    };

    view.setAutoFrameAll(false);
    view.setFrontView();
    view.zoom = 6.0f;
    view.setMesh(cloudOf(1.0f, false));
    const QImage img = grab();
    save(img, "point_set");
    expectPoints(img, 1.0f, "Points");

    // No mode lights, fills, outlines or blends a point set; nor does
    // "Wireframe"; nor does drawing in chunks.
    for (const bool outlined : {false, true})
        for (int mode = 0; mode < GLViewport::renderModeCount; ++mode) {
            view.wireframe = outlined;
            view.renderMode = mode;
            // The same picture as Points in every mode, with or without the wireframe flag.
            EXPECT_EQ(grab(), img) << "mode " << mode << (outlined ? " with wireframe" : "");
        }
    view.wireframe = false;
    view.renderMode = GLViewport::Solid;
    // Chunks of 1, 2 and 5 points split the five shown points differently; the picture must not
    // change.
    for (const size_t chunk : {1u, 2u, 5u}) {
        view.chunkCorners = chunk;
        EXPECT_EQ(grab(), img) << "chunks of " << chunk << " points";
    }
    // Restored so that the later pictures use the default chunk.
    view.chunkCorners = GLViewport::defaultChunkCorners;

    // One triangle, if degenerate, still leaves nothing to draw.
    Mesh withTriangle = cloudOf(1.0f, false);
    // {0, 1, 0} repeats a corner; with a triangle present the mesh is no longer drawn as points,
    // and the triangle itself is dropped, so nothing shows.
    withTriangle.triangles = {{0, 1, 0}};
    view.setMesh(withTriangle);
    for (int mode = 0; mode < GLViewport::renderModeCount; ++mode) {
        view.renderMode = mode;
        EXPECT_EQ(coverage(grab()).count, 0) << "mode " << mode << " with a degenerate triangle";
    }

    // Handed over with framing on, a point set too large for the camera comes
    // into view whole (framing counts every vertex, so the infinite one stays out).
    view.renderMode = GLViewport::Solid;
    view.setAutoFrameAll(true);
    // From zoom 1 the points scaled by 4 fall outside the view; framing must pick a zoom between
    // 10 and 50 that shows them all.
    view.zoom = 1.0f;
    view.setMesh(cloudOf(4.0f, true));
    EXPECT_GT(view.zoom, 10.0f);
    EXPECT_LT(view.zoom, 50.0f);
    const QImage framed = grab();
    save(framed, "point_set_framed");
    expectPoints(framed, 4.0f, "framed");
}

// A cube seen by every mode, drawn with the given chunk size.
std::vector<QImage> everyMode(GLViewport& vp, size_t chunkCorners, const std::function<QImage()>& grabView)
{
    // chunkCorners caps how many corners one draw call takes; the pictures come back in mode
    // order.
    vp.chunkCorners = chunkCorners;
    std::vector<QImage> pictures;
    for (int mode = 0; mode < GLViewport::renderModeCount; ++mode) {
        vp.renderMode = mode;
        pictures.push_back(grabView());
    }
    return pictures;
}

TEST_F(ViewportPicture, ChunkedDrawingMatchesOneDrawCallInEveryMode)
{
    // 12 triangles, 36 corners, 24 markers: chunks of one corner, one
    // triangle, a few, one past the whole, and one just short of it.
    view.setMesh(cube(1.0f));
    const auto grabView = [&] { return grab(); };
    // The largest size_t puts the whole array into a single call.
    const std::vector<QImage> whole = everyMode(view, std::numeric_limits<size_t>::max(), grabView);
    // Chunks of 1, 2 and 4 corners split triangles, 35 and 36 leave one corner or none over, and
    // 37 exceeds the cube's 36 corners; 23 is one short of the 24 markers.
    for (const size_t chunk : {1u, 2u, 3u, 4u, 9u, 23u, 33u, 35u, 36u, 37u}) {
        const std::vector<QImage> chunked = everyMode(view, chunk, grabView);
        for (int mode = 0; mode < GLViewport::renderModeCount; ++mode)
            EXPECT_EQ(chunked[mode], whole[mode]) << "mode " << mode << ", chunks of " << chunk << " corners";
    }
}

// Pixels other than the background left and right of the view's middle.
std::pair<int, int> halves(const QImage& img)
{
    int left = 0, right = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!isBackground(rgbAt(img, x, y)))
                ++(x < img.width() / 2 ? left : right);
    return {left, right};
}

TEST_F(ViewportPicture, DefaultChunksDrawAMeshPastOneChunk)
{
    // Exactly one default chunk of small triangles reaching into the left
    // half, then one quad on the right that only the second chunk holds.
    constexpr uint32_t rows = 512, columns = 1024;
    // 512 × 1024 squares × 2 triangles × 3 corners = 3 145 728 corners, exactly one default chunk,
    // so the quad added after the grid needs a second chunk.
    static_assert(2u * rows * columns * 3u == GLViewport::defaultChunkCorners);
    Mesh m;
    m.vertices.reserve((rows + 1) * (columns + 1) + 4);
    m.triangles.reserve(2 * rows * columns + 2);
    for (uint32_t r = 0; r <= rows; ++r)
        for (uint32_t c = 0; c <= columns; ++c) {
            // Squares of 0.01 run from x = −0.1 leftwards to −10.34 and from y = −2.56 to 2.56,
            // filling the left half of the view at zoom 3; the colours vary by row and column.
            Vertex v(Vec3(-0.1f - 0.01f * static_cast<float>(c), 0.01f * static_cast<float>(r) - 2.56f, 0),
                     Vec3(0, 0, 1));
            v.color = Vec3(static_cast<float>(r % 2), 0.5f, static_cast<float>(c % 3) / 2.0f);
            m.vertices.push_back(v);
        }
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c) {
            const uint32_t a = r * (columns + 1) + c;
            m.triangles.push_back({a, a + columns + 1, a + 1});
            m.triangles.push_back({a + 1, a + columns + 1, a + columns + 2});
        }
    // The quad comes after all the grid's triangles, so its corners land in the second chunk,
    // right of x = 0.
    addQuad(m, {0.1f, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0.1f, 1, 0}, {0, 0, 1}, {0.2f, 0.9f, 0.3f});
    view.setAutoFrameAll(false);
    view.setFrontView();
    view.zoom = 3.0f;
    view.setMesh(m);

    for (const int mode : {GLViewport::Solid, GLViewport::Points, GLViewport::HiddenLine}) {
        view.renderMode = mode;
        view.chunkCorners = GLViewport::defaultChunkCorners;
        const QImage chunked = grab();
        // Every triangle, grid and quad alike, is in the array; none was dropped.
        ASSERT_EQ(view.vertexData.size(), m.triangles.size() * 3 * GLViewport::floatsPerCorner) << "nothing skipped";
        view.chunkCorners = std::numeric_limits<size_t>::max();
        const QImage whole = grab();
        save(chunked, "default_chunks_" + std::to_string(mode));
        EXPECT_EQ(chunked, whole) << "mode " << mode;
        const auto [left, right] = halves(chunked);
        // More than a quarter of the view is covered on the left.
        EXPECT_GT(left, kSize * kSize / 4) << "mode " << mode << ": the grid of the first chunk";
        EXPECT_GT(right, 0) << "mode " << mode << ": the quad of the second";
    }
}

TEST_F(ViewportPicture, RunningOutOfMemoryDrawsNothingAndSaysSoUntilASmallerMesh)
{
    // Framing off keeps the camera as it was for the bare picture, so a mesh that is not drawn
    // leaves a picture equal to it.
    view.setAutoFrameAll(false);
    view.setShowGrid(true);
    view.setShowAxis(true);
    const QImage bare = grab();
    // The viewport's own label is the out-of-memory notice, hidden while drawing works.
    QLabel* notice = view.findChild<QLabel*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    // The cube's copy takes 1200 bytes at most, its draw array 1296.
    struct Case {
        const char* what;
        size_t limit;
        int mode;
    };
    // A limit of 1200 lets the cube be copied but not its 1296-byte draw array, 12 triangles × 27
    // floats × 4 bytes; 1000 bytes refuse the copy itself.
    const Case cases[] = {
        {"draw array", 1200, GLViewport::Solid},
        {"draw array, outlines", 1200, GLViewport::SolidWireframe},
        {"draw array, markers", 1200, GLViewport::Vertices},
        {"mesh copy", 1000, GLViewport::Solid},
    };
    for (const Case& c : cases) {
        view.memoryLimit = c.limit;
        view.renderMode = c.mode;
        view.setMesh(cube(1.0f));
        EXPECT_EQ(grab(), bare) << c.what << ": grid and axes only";
        EXPECT_TRUE(view.outOfMemory) << c.what;
        EXPECT_TRUE(notice->isVisible()) << c.what;
        // Running out must free both arrays rather than keep a partial build.
        EXPECT_TRUE(view.vertexData.empty() && view.markerData.empty()) << c.what << ": memory given back";
        save(view.grab().toImage(), std::string("out_of_memory_") + std::to_string(c.limit));
        // Repainting at another angle while out of memory must still draw nothing and raise no GL
        // error; the angle is then restored.
        view.rotationY += 30.0f;
        grab();
        view.rotationY -= 30.0f;

        // Two triangles fit in the same limit.
        view.setMesh(plane(2, 1.0f));
        EXPECT_NE(grab(), bare) << c.what << ": a smaller mesh is drawn";
        EXPECT_FALSE(view.outOfMemory) << c.what;
        EXPECT_FALSE(notice->isVisible()) << c.what;
    }
}

TEST_F(ViewportPicture, WireframeFlagOutlinesFillsButNotPoints)
{
    view.setMesh(cube(1.0f));
    // The solid cube's covered count sets the silhouette.
    const int silhouette = coverage(grab()).count;
    view.renderMode = 0;
    const QImage points = grab();
    view.wireframe = true;
    EXPECT_EQ(grab(), points);
    // Flat, solid, smooth and x-ray become outlines: some pixels, but fewer than half the
    // silhouette.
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
    // Swapping two corners of each triangle reverses its winding, so the plane's front now faces
    // away from the front-view camera.
    std::swap(m.triangles[0].i1, m.triangles[0].i2);
    std::swap(m.triangles[1].i1, m.triangles[1].i2);
    view.setFrontView();
    view.setMesh(m);
    EXPECT_GT(coverage(grab()).count, 1000);
    view.setBackFaceCulling(true);
    // With culling on, the back side facing the camera disappears entirely.
    EXPECT_EQ(coverage(grab()).count, 0);
}

TEST_F(ViewportPicture, GridAndAxesAddPixels)
{
    view.setShowGrid(true);
    const QImage grid = grab();
    const int gridPixels = coverage(grid).count;
    EXPECT_GT(gridPixels, 500);
    // Every grid pixel is the one grey, within 1.
    EXPECT_EQ(gridPixels, countNear(grid, {77, 77, 77}, 1)) << "the grid is plain grey";
    save(grid, "grid");

    view.setShowGrid(false);
    view.setShowAxis(true);
    const QImage axes = grab();
    // Red, green and blue axes each show at least 20 exact pixels.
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
    // Framing scales the camera with the mesh, so a cube of half size 0.4 and one of half size 9
    // cover the same box within 2 pixels.
    EXPECT_NEAR(small.width(), large.width(), 2);
    EXPECT_NEAR(small.height(), large.height(), 2);
    EXPECT_NEAR(small.centreX(), large.centreX(), 1.5);
    EXPECT_NEAR(small.centreY(), large.centreY(), 1.5);
    // The whole mesh is in view with some margin.
    EXPECT_GT(large.minX, 5);
    EXPECT_LT(large.maxX, kSize - 5);

    view.setAutoFrameAll(false);
    view.setMesh(cube(0.4f));
    // The camera keeps the zoom framed for the large cube, so the small one covers less than half
    // its width.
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
                // With kSize 200 that is 200 × 2 / (6 × 0.82842714) ≈ 80.5, cast to 80: width and
                // height within 3, and an area of 6400 within 4 × 80.
                EXPECT_NEAR(cov.width(), expected, 3) << c.view;
                EXPECT_NEAR(cov.height(), expected, 3) << c.view;
                EXPECT_NEAR(cov.count, expected * expected, expected * 4) << c.view;
                save(img, std::string("plane_") + c.view);
            } else {
                // Seen edge-on, a plane covers fewer than kSize pixels.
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
        // A box of half size 0.3 moved 2 along one axis; the bounding box of its covered pixels
        // gives the screen offset.
        Mesh marker = box(Vec3(0.3f, 0.3f, 0.3f));
        for (Vertex& v : marker.vertices)
            v.position += c.offset;
        view.setMesh(marker);
        const Coverage cov = coverage(grab());
        ASSERT_GT(cov.count, 50) << c.what;
        // The middle of pixels 0 to 199 is 99.5.
        const double cx = cov.centreX() - (kSize - 1) / 2.0;
        const double cy = cov.centreY() - (kSize - 1) / 2.0;
        // Offsets within 10 pixels of the centre count as 0, so a marker on the view axis reads as
        // neither side.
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
    // 12 triangles × 27 floats: the array was built for the first grab and marked clean.
    ASSERT_EQ(view.vertexData.size(), 12u * 27u);

    // Move every drawn corner far away by hand: repaints must keep using it.
    for (size_t i = 2; i < view.vertexData.size(); i += GLViewport::floatsPerCorner)
        view.vertexData[i] += 1000.0f;
    view.renderMode = 9;
    view.rotationY += 10.0f;
    // A new mode and angle repaint without rebuilding, so the moved array is what shows, which is
    // nothing.
    EXPECT_EQ(coverage(grab()).count, 0);

    // setMesh marks the mesh dirty, and the next paint rebuilds the array from it.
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
    // clearMesh in each mode must leave nothing drawn, markers and points included.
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
    // After resetAll the mesh is empty and the grid is off, so the view is bare.
    EXPECT_EQ(coverage(grab()).count, 0);
    view.makeCurrent();
    // Blending must be off after resetting from x-ray mode.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2)) << "Studio lighting back on";
    view.doneCurrent();
    // A new mesh is drawn again after the reset.
    view.setMesh(cube(1.0f));
    EXPECT_GT(coverage(grab()).count, 1000);
}

} // namespace
