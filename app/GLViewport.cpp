#include "app/GLViewport.h"

#include "algorithms/MeshSize.h"
#include "app/WindowStyle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace {

constexpr float kBackground[4] = {0.2f, 0.2f, 0.21f, 1.0f};
constexpr GLsizei kStride = GLViewport::floatsPerCorner * static_cast<GLsizei>(sizeof(float));
constexpr GLsizei kMarkerStride = GLViewport::floatsPerMarker * static_cast<GLsizei>(sizeof(float));
// The size budget counts what the arrays here take per triangle, point and
// vertex marker; it must change with them.
static_assert(meshsize::kDrawBytesPerPoint == GLViewport::floatsPerCorner * sizeof(float));
static_assert(meshsize::kDrawBytesPerTriangle == 3 * meshsize::kDrawBytesPerPoint + sizeof(GLint) + sizeof(GLsizei),
              "three corners, and an entry in each outline list");
static_assert(meshsize::kDrawBytesPerVertex == GLViewport::floatsPerMarker * sizeof(float) + sizeof(unsigned char),
              "a marker, and its mark of use");
// Points of the mode Points and of a bare point set, in pixels.
constexpr float kPointSize = 3.0f;
// A dark rim under a bright core, so a marker shows on light and dark
// surfaces and on the background alike.
constexpr float kMarkerRim[3] = {0.0f, 0.0f, 0.0f};
constexpr float kMarkerCore[3] = {1.0f, 0.15f, 0.75f};
constexpr float kMarkerRimSize = 5.0f;
constexpr float kMarkerCoreSize = 3.0f;

struct Light {
    float position[4];
    float ambient[4];
    float diffuse[4];
    float specular[4];
};

struct Material {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float shininess;
};

struct LightingPreset {
    int lightCount;
    Light lights[3];
    Material material;
};

// Indexed by GLViewport::LightingMode. Positions have w = 1: point lights.
constexpr LightingPreset kPresets[6] = {
    // Default
    {3,
     {{{10.0f, 10.0f, 10.0f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, {0.7f, 0.7f, 0.68f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}},
      {{-8.0f, 5.0f, -8.0f, 1.0f}, {0.05f, 0.05f, 0.05f, 1.0f}, {0.4f, 0.4f, 0.42f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}},
      {{0.0f, 8.0f, -10.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.3f, 0.3f, 0.32f, 1.0f}, {0.3f, 0.3f, 0.3f, 1.0f}}},
     {{0.15f, 0.15f, 0.15f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0.4f, 0.4f, 0.4f, 1.0f}, 32.0f}},
    // Studio
    {3,
     {{{12.0f, 12.0f, 10.0f, 1.0f}, {0.15f, 0.15f, 0.15f, 1.0f}, {1.0f, 0.98f, 0.95f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
      {{-10.0f, 6.0f, 8.0f, 1.0f}, {0.05f, 0.05f, 0.05f, 1.0f}, {0.5f, 0.52f, 0.55f, 1.0f}, {0.3f, 0.3f, 0.3f, 1.0f}},
      {{0.0f, 8.0f, -12.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.4f, 0.42f, 0.45f, 1.0f}, {0.6f, 0.6f, 0.65f, 1.0f}}},
     {{0.25f, 0.25f, 0.25f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, 40.0f}},
    // Bright
    {2,
     {{{10.0f, 10.0f, 10.0f, 1.0f}, {0.3f, 0.3f, 0.3f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
      {{-10.0f, 10.0f, -10.0f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}},
      {}},
     {{0.3f, 0.3f, 0.3f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.3f, 0.3f, 0.3f, 1.0f}, 20.0f}},
    // Dramatic
    {1,
     {{{15.0f, 10.0f, 5.0f, 1.0f}, {0.05f, 0.05f, 0.05f, 1.0f}, {1.0f, 0.95f, 0.9f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
      {},
      {}},
     {{0.05f, 0.05f, 0.05f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f}, 64.0f}},
    // Soft
    {2,
     {{{8.0f, 10.0f, 8.0f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}},
      {{-8.0f, 10.0f, -8.0f, 1.0f}, {0.15f, 0.15f, 0.15f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}},
      {}},
     {{0.25f, 0.25f, 0.25f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, 10.0f}},
    // Rim
    {3,
     {{{0.0f, 5.0f, 10.0f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, {0.4f, 0.4f, 0.4f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}},
      {{-15.0f, 8.0f, -5.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.7f, 0.7f, 0.8f, 1.0f}, {0.8f, 0.8f, 0.9f, 1.0f}},
      {{15.0f, 8.0f, -5.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.7f, 0.7f, 0.8f, 1.0f}, {0.8f, 0.8f, 0.9f, 1.0f}}},
     {{0.1f, 0.1f, 0.1f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, 50.0f}},
};

float clampZoom(float z)
{
    // Written so that a NaN lands on the far limit instead of staying NaN.
    if (!(z <= 50.0f))
        return 50.0f;
    if (z < 1.0f)
        return 1.0f;
    return z;
}

// Infinities count as unusable too: GL must see only finite normals.
float finiteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

// The smallest float whose square root rounds to at least limit. Rounded
// square roots never decrease as their argument grows, so s >= squaredLimit(l)
// decides exactly as sqrt(s) >= l does, without taking the root.
float squaredLimit(float limit)
{
    const float up = std::numeric_limits<float>::infinity();
    float s = limit * limit;
    while (std::sqrt(s) < limit)
        s = std::nextafter(s, up);
    while (std::sqrt(std::nextafter(s, 0.0f)) >= limit)
        s = std::nextafter(s, 0.0f);
    return s;
}

// The draw array copies a vertex's position, normal and colour in one piece.
static_assert(std::is_standard_layout_v<Vertex> && offsetof(Vertex, position) == 0 &&
                  offsetof(Vertex, normal) == 3 * sizeof(float) && offsetof(Vertex, color) == 6 * sizeof(float),
              "a draw-array corner is the first nine floats of a vertex");

const float kFaceLimit = squaredLimit(1e-5f);   // |face normal| >= 1e-5
const float kNormalLimit = squaredLimit(1e-4f); // |vertex normal| >= 1e-4

// Throws as a failed allocation would when count elements of size bytes are
// more than the limit (or than memory can address).
void checkFits(size_t count, size_t size, size_t byteLimit)
{
    if (count > byteLimit / size || count > static_cast<size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / size)
        throw std::bad_alloc();
}

// Sizes out to exactly `floats` without initialising them. The storage is
// kept while it fits and is at most twice what is needed; otherwise it is
// given back before new storage is taken, so the two are never held at once.
void sizeFor(GLViewport::DrawArray& out, size_t floats, size_t byteLimit)
{
    checkFits(floats, sizeof(float), byteLimit);
    if (floats > out.capacity() || out.capacity() / 2 > floats) {
        GLViewport::DrawArray().swap(out);
        out.reserve(floats);
    }
    out.resize(floats);
}

// Copies from into to. Storage that cannot hold the copy, or is more than
// twice what it needs, is given back first, so that the old and the new
// copy of a large mesh are never held at once.
template <typename T>
void copyInto(std::vector<T>& to, const std::vector<T>& from, size_t byteLimit)
{
    checkFits(from.size(), sizeof(T), byteLimit);
    if (from.size() > to.capacity() || to.capacity() / 2 > from.size())
        std::vector<T>().swap(to);
    to = from;
}

// Whether triangle t is drawn; face gets its unnormalised face normal and
// squared its squared length.
inline bool keptTriangle(const Vertex* verts, size_t vertexCount, const Triangle& t, Vec3& face, float& squared)
{
    // A malformed mesh must not read past its vertices.
    if (t.i0 >= vertexCount || t.i1 >= vertexCount || t.i2 >= vertexCount)
        return false;
    const Vec3& p0 = verts[t.i0].position;
    face = (verts[t.i1].position - p0).cross(verts[t.i2].position - p0);
    squared = face.dot(face);
    // Degenerate, and also non-finite (NaN or overflowing) corners.
    return squared >= kFaceLimit && squared <= std::numeric_limits<float>::max();
}

// A finite squared length means finite components, which stay as they are.
inline bool usableNormal(const Vec3& normal)
{
    const float squared = normal.dot(normal);
    return squared >= kNormalLimit && squared <= std::numeric_limits<float>::max();
}

// Writes one corner at c and returns where the next one goes. A corner is
// the vertex's first nine floats (position, normal, colour) whenever its
// normal is usable as it stands; mayFallBack says whether it may not be.
template <bool mayFallBack>
inline float* writeCorner(float* c, const Vertex& vert, const Vec3& face, float squared)
{
    std::memcpy(c, &vert, GLViewport::floatsPerCorner * sizeof(float));
    if (mayFallBack && !usableNormal(vert.normal)) {
        Vec3 n(finiteOrZero(vert.normal.x), finiteOrZero(vert.normal.y), finiteOrZero(vert.normal.z));
        if (!(n.dot(n) >= kNormalLimit)) {
            // The unit face normal, worked out only for the corners that need it.
            const float len = std::sqrt(squared);
            n = Vec3(face.x / len, face.y / len, face.z / len);
        }
        c[3] = n.x;
        c[4] = n.y;
        c[5] = n.z;
    }
    return c + GLViewport::floatsPerCorner;
}

// Writes the corners of every kept triangle from c on and returns the end.
template <bool mayFallBack>
float* writeCorners(const Mesh& source, float* c)
{
    const Vertex* verts = source.vertices.data();
    const size_t vertexCount = source.vertices.size();
    for (const Triangle& t : source.triangles) {
        Vec3 face;
        float squared = 0.0f;
        if (!keptTriangle(verts, vertexCount, t, face, squared))
            continue;
        c = writeCorner<mayFallBack>(c, verts[t.i0], face, squared);
        c = writeCorner<mayFallBack>(c, verts[t.i1], face, squared);
        c = writeCorner<mayFallBack>(c, verts[t.i2], face, squared);
    }
    return c;
}

} // namespace

GLViewport::GLViewport(QWidget* parent)
    : QOpenGLWidget(parent), memoryNotice(new QLabel(QStringLiteral("Not enough memory to draw this mesh."), this))
{
    memoryNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    memoryNotice->setStyleSheet(windowstyle::kMemoryNotice);
    memoryNotice->adjustSize();
    memoryNotice->move(8, 8);
    memoryNotice->hide();
}

// The view owns no GL objects: client arrays live in vertexData and markerData.
GLViewport::~GLViewport() = default;

void GLViewport::setMesh(const Mesh& newMesh)
{
    outOfMemory = false;
    memoryNotice->hide();
    try {
        copyInto(mesh.vertices, newMesh.vertices, memoryLimit);
        copyInto(mesh.triangles, newMesh.triangles, memoryLimit);
        mesh.name = newMesh.name;
    } catch (const std::bad_alloc&) {
        // No copy to draw from: show nothing rather than part of a mesh.
        mesh.clear();
        giveUpDrawing();
        update();
        return;
    }
    meshDirty = true;
    if (!mesh.vertices.empty() && autoFrameAll)
        frameAll();
    update();
}

void GLViewport::clearMesh()
{
    // An empty mesh draws nothing, so the old array needs no clearing here.
    mesh.clear();
    outOfMemory = false;
    memoryNotice->hide();
    update();
}

void GLViewport::resetView()
{
    zoom = 10.0f;
    rotationX = 30.0f;
    rotationY = 45.0f;
    update();
}

void GLViewport::setFrontView()
{
    rotationX = 0.0f;
    rotationY = 0.0f;
    update();
}

void GLViewport::setTopView()
{
    rotationX = 90.0f;
    rotationY = 0.0f;
    update();
}

void GLViewport::setSideView()
{
    rotationX = 0.0f;
    rotationY = 90.0f;
    update();
}

void GLViewport::setLightingMode(LightingMode mode)
{
    lightingMode = mode;
    // Without a context yet, initializeGL applies the stored preset.
    if (isValid()) {
        makeCurrent();
        applyLighting();
        doneCurrent();
    }
    update();
}

void GLViewport::resetAll()
{
    mesh.clear();
    DrawArray().swap(vertexData);
    DrawArray().swap(markerData);
    markersDirty = true;
    meshDirty = false;
    outOfMemory = false;
    memoryNotice->hide();
    zoom = 10.0f;
    rotationX = 30.0f;
    rotationY = 45.0f;
    lastMousePos = QPoint(0, 0);
    renderMode = Solid;
    lightingMode = Studio;
    showGrid = false;
    showAxis = false;
    backFaceCulling = false;
    autoFrameAll = false;
    // A context created later starts from these defaults anyway.
    if (isValid()) {
        makeCurrent();
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        applyLighting();
        doneCurrent();
    }
    update();
    repaint();
}

void GLViewport::frameAll()
{
    if (mesh.vertices.empty())
        return;
    Vec3 lo(1e10f, 1e10f, 1e10f);
    Vec3 hi(-1e10f, -1e10f, -1e10f);
    for (const Vertex& v : mesh.vertices) {
        const Vec3& p = v.position;
        lo.x = p.x < lo.x ? p.x : lo.x;
        lo.y = p.y < lo.y ? p.y : lo.y;
        lo.z = p.z < lo.z ? p.z : lo.z;
        hi.x = p.x > hi.x ? p.x : hi.x;
        hi.y = p.y > hi.y ? p.y : hi.y;
        hi.z = p.z > hi.z ? p.z : hi.z;
    }
    const float diagonal = (hi - lo).length();
    if (diagonal < 0.001f)
        zoom = 10.0f;
    else
        // 0.82842714 is the height of the 45-degree view at unit distance.
        zoom = clampZoom(diagonal / 0.82842714f * 1.2f);
}

void GLViewport::setAutoFrameAll(bool on)
{
    autoFrameAll = on;
}

void GLViewport::setBackFaceCulling(bool on)
{
    backFaceCulling = on;
    update();
}

void GLViewport::setShowAxis(bool on)
{
    showAxis = on;
    update();
}

void GLViewport::setShowGrid(bool on)
{
    showGrid = on;
    update();
}

void GLViewport::buildVertexData(const Mesh& source, DrawArray& out, size_t byteLimit)
{
    // Room for every triangle; what the skipped ones leave free is cut off at the end.
    constexpr size_t perTriangle = 3 * floatsPerCorner;
    checkFits(source.triangles.size(), perTriangle * sizeof(float), byteLimit);
    sizeFor(out, source.triangles.size() * perTriangle, byteLimit);
    // When every normal is usable, as after computeNormals, no corner needs looking at.
    const bool allUsable = std::all_of(source.vertices.begin(), source.vertices.end(),
                                       [](const Vertex& v) { return usableNormal(v.normal); });
    float* end = allUsable ? writeCorners<false>(source, out.data()) : writeCorners<true>(source, out.data());
    out.resize(static_cast<size_t>(end - out.data()));
}

void GLViewport::buildPointData(const Mesh& source, DrawArray& out, size_t byteLimit)
{
    checkFits(source.vertices.size(), floatsPerCorner * sizeof(float), byteLimit);
    sizeFor(out, source.vertices.size() * floatsPerCorner, byteLimit);
    float* c = out.data();
    for (const Vertex& v : source.vertices) {
        // A point that is not finite has no place on screen: GL would put it anywhere or nowhere.
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z))
            continue;
        std::memcpy(c, &v, floatsPerCorner * sizeof(float));
        c += floatsPerCorner;
    }
    out.resize(static_cast<size_t>(c - out.data()));
}

void GLViewport::buildMarkerData(const Mesh& source, DrawArray& out, size_t byteLimit)
{
    const Vertex* verts = source.vertices.data();
    const size_t vertexCount = source.vertices.size();
    checkFits(vertexCount, 1, byteLimit);
    std::vector<unsigned char> used(vertexCount, 0);
    size_t markers = 0;
    for (const Triangle& t : source.triangles) {
        Vec3 face;
        float squared = 0.0f;
        if (!keptTriangle(verts, vertexCount, t, face, squared))
            continue;
        for (const uint32_t index : {t.i0, t.i1, t.i2}) {
            markers += used[index] == 0;
            used[index] = 1;
        }
    }
    sizeFor(out, markers * floatsPerMarker, byteLimit);
    float* m = out.data();
    for (size_t i = 0; i < vertexCount; ++i)
        if (used[i]) {
            m[0] = verts[i].position.x;
            m[1] = verts[i].position.y;
            m[2] = verts[i].position.z;
            m += floatsPerMarker;
        }
}

std::array<float, 16> GLViewport::projection(int width, int height)
{
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    std::array<float, 16> m{};
    m[0] = 2.4142134f / aspect; // 1 / tan(22.5 degrees)
    m[5] = 2.4142134f;
    m[10] = -1.002002f;
    m[11] = -1.0f;
    m[14] = -0.2002002f;
    return m;
}

void GLViewport::mousePressEvent(QMouseEvent* event)
{
    lastMousePos = event->position().toPoint();
}

void GLViewport::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPointF delta = event->position() - QPointF(lastMousePos);
        const int dx = static_cast<int>(delta.x());
        const int dy = static_cast<int>(delta.y());
        rotationX += 0.5f * static_cast<float>(dy);
        rotationY += 0.5f * static_cast<float>(dx);
        update();
    }
    lastMousePos = event->position().toPoint();
}

void GLViewport::wheelEvent(QWheelEvent* event)
{
    zoom = clampZoom(zoom - 0.01f * static_cast<float>(event->angleDelta().y()));
    update();
}

void GLViewport::initializeGL()
{
    initializeOpenGLFunctions();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glShadeModel(GL_SMOOTH);
    glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
    applyLighting();
    // Core since GL 1.4; without it the outlines fall back to one call per triangle.
    multiDrawArrays = reinterpret_cast<MultiDrawArrays>(context()->getProcAddress("glMultiDrawArrays"));
}

void GLViewport::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
}

void GLViewport::paintGL()
{
    glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);

    if (backFaceCulling) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }

    const std::array<float, 16> proj = projection(width(), height());
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(proj.data());

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -zoom);
    glRotatef(rotationX, 1.0f, 0.0f, 0.0f);
    glRotatef(rotationY, 0.0f, 1.0f, 0.0f);

    if (showGrid)
        renderGrid();
    if (showAxis)
        renderAxis();
    renderMesh();
}

void GLViewport::renderGrid()
{
    glDisable(GL_LIGHTING);
    glColor3f(0.3f, 0.3f, 0.3f);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    for (int i = -10; i <= 10; ++i) {
        const auto f = static_cast<float>(i);
        glVertex3f(-10.0f, 0.0f, f);
        glVertex3f(10.0f, 0.0f, f);
        glVertex3f(f, 0.0f, -10.0f);
        glVertex3f(f, 0.0f, 10.0f);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

void GLViewport::renderAxis()
{
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(3.0f, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 3.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 3.0f);
    glEnd();
    glEnable(GL_LIGHTING);
}

void GLViewport::updateMeshData()
{
    // The old mesh's markers are stale: give them back until they are wanted.
    DrawArray().swap(markerData);
    markersDirty = true;
    if (mesh.triangles.empty())
        buildPointData(mesh, vertexData, memoryLimit);
    else
        buildVertexData(mesh, vertexData, memoryLimit);
    meshDirty = false;
}

bool GLViewport::prepareArrays(int mode)
{
    // Everything the mode draws from is built before the first draw call, so
    // running out of memory never leaves half a mesh on screen.
    try {
        if (meshDirty)
            updateMeshData();
        // A point set draws from vertexData alone, whatever the mode.
        if (mesh.triangles.empty())
            return true;
        if (mode == Vertices && markersDirty) {
            buildMarkerData(mesh, markerData, memoryLimit);
            markersDirty = false;
        }
        const bool outlined = mode == SolidWireframe || mode == HiddenLine || mode == FlatLines;
        if (outlined && multiDrawArrays != nullptr) {
            const size_t loops = std::min(vertexData.size() / floatsPerCorner, cornersPerCall(true)) / 3;
            if (outlineFirsts.size() != loops) {
                checkFits(loops, sizeof(GLint), memoryLimit);
                outlineFirsts.resize(loops);
                outlineCounts.assign(loops, 3);
                for (size_t k = 0; k < loops; ++k)
                    outlineFirsts[k] = static_cast<GLint>(3 * k);
            }
        }
    } catch (const std::bad_alloc&) {
        giveUpDrawing();
        return false;
    }
    return true;
}

void GLViewport::giveUpDrawing()
{
    DrawArray().swap(vertexData);
    DrawArray().swap(markerData);
    std::vector<GLint>().swap(outlineFirsts);
    std::vector<GLsizei>().swap(outlineCounts);
    // No retry on every frame: the next mesh starts afresh.
    meshDirty = false;
    markersDirty = true;
    outOfMemory = true;
    memoryNotice->show();
}

size_t GLViewport::cornersPerCall(bool wholeTriangles) const
{
    size_t corners = std::clamp<size_t>(chunkCorners, 1, static_cast<size_t>(std::numeric_limits<GLsizei>::max()));
    if (wholeTriangles)
        corners = std::max<size_t>(corners / 3, 1) * 3;
    return corners;
}

void GLViewport::pointAtCorners(size_t first)
{
    const float* data = vertexData.data() + first * floatsPerCorner;
    glVertexPointer(3, GL_FLOAT, kStride, data);
    glNormalPointer(GL_FLOAT, kStride, data + 3);
    glColorPointer(3, GL_FLOAT, kStride, data + 6);
}

void GLViewport::drawCorners(GLenum primitive)
{
    const size_t corners = vertexData.size() / floatsPerCorner;
    const size_t step = cornersPerCall(primitive != GL_POINTS);
    for (size_t first = 0; first < corners; first += step) {
        pointAtCorners(first);
        glDrawArrays(primitive, 0, static_cast<GLsizei>(std::min(step, corners - first)));
    }
}

void GLViewport::drawOutlines()
{
    const size_t corners = vertexData.size() / floatsPerCorner;
    const size_t step = cornersPerCall(true);
    for (size_t first = 0; first < corners; first += step) {
        pointAtCorners(first);
        const auto loops = static_cast<GLsizei>(std::min(step, corners - first) / 3);
        if (multiDrawArrays == nullptr) {
            for (GLsizei k = 0; k < loops; ++k)
                glDrawArrays(GL_LINE_LOOP, 3 * k, 3);
        } else {
            // The same loops as one draw call each, issued together.
            multiDrawArrays(GL_LINE_LOOP, outlineFirsts.data(), outlineCounts.data(), loops);
        }
    }
}

void GLViewport::drawMarkers()
{
    glDisable(GL_LIGHTING);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    const size_t markers = markerData.size() / floatsPerMarker;
    const size_t step = cornersPerCall(false);
    for (const auto& [size, colour] : {std::pair{kMarkerRimSize, kMarkerRim}, std::pair{kMarkerCoreSize, kMarkerCore}}) {
        glPointSize(size);
        glColor4f(colour[0], colour[1], colour[2], 1.0f);
        for (size_t first = 0; first < markers; first += step) {
            glVertexPointer(3, GL_FLOAT, kMarkerStride, markerData.data() + first * floatsPerMarker);
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(std::min(step, markers - first)));
        }
    }
}

// A bare point set has no faces to light, fill, outline or see through, so
// every mode draws it alike: each point unlit in its own colour, opaque so
// that its small points stay visible, depth-tested against the grid and axes.
void GLViewport::drawPointSet()
{
    glDisable(GL_LIGHTING);
    glPointSize(kPointSize);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    drawCorners(GL_POINTS);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void GLViewport::renderMesh()
{
    if (mesh.vertices.empty() || outOfMemory)
        return;
    const int mode = renderMode;
    if (!prepareArrays(mode) || vertexData.empty())
        return;
    if (mesh.triangles.empty()) {
        drawPointSet();
        return;
    }

    const bool lit = mode == Flat || mode == Solid || mode == SolidWireframe || mode == HiddenLine ||
                     mode == SmoothShaded || mode == FlatLines;
    if (lit)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, (mode == Wireframe || wireframe) ? GL_LINE : GL_FILL);
    glShadeModel((mode == Flat || mode == FlatLines) ? GL_FLAT : GL_SMOOTH);

    if (mode == XRay) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }

    // Client arrays read from memory only while no buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);

    // A fixed colour replaces the per-corner colours: drop the colour array
    // first, since drawing with it leaves the current colour undefined.
    const auto fixedColour = [](float r, float g, float b, float a) {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(r, g, b, a);
    };

    switch (mode) {
    case Points:
        glPointSize(kPointSize);
        drawCorners(GL_POINTS);
        break;
    case Wireframe:
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        drawCorners(GL_TRIANGLES);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    case Flat:
    case Solid:
    case SmoothShaded:
        drawCorners(GL_TRIANGLES);
        break;
    case SolidWireframe:
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        drawCorners(GL_TRIANGLES);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_LIGHTING);
        fixedColour(0.2f, 0.2f, 0.2f, 1.0f);
        drawOutlines();
        break;
    case HiddenLine:
        glDisable(GL_LIGHTING);
        fixedColour(1.0f, 1.0f, 1.0f, 1.0f);
        drawCorners(GL_TRIANGLES);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(-1.0f, -1.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        drawOutlines();
        glDisable(GL_POLYGON_OFFSET_LINE);
        break;
    case Vertices:
        // The shaded surface, then each used vertex marked once on top of it;
        // markers behind the surface stay hidden.
        glEnable(GL_LIGHTING);
        drawCorners(GL_TRIANGLES);
        drawMarkers();
        break;
    case FlatLines:
        drawCorners(GL_TRIANGLES);
        drawOutlines();
        break;
    case XRay:
        fixedColour(0.5f, 0.7f, 1.0f, 0.3f);
        drawCorners(GL_TRIANGLES);
        break;
    default:
        // An unknown mode: nothing over the grid and axes.
        break;
    }

    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (mode == XRay) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void GLViewport::applyLighting()
{
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT2);
    const auto index = static_cast<unsigned>(lightingMode);
    if (index > 5)
        return;
    const LightingPreset& preset = kPresets[index];
    for (int i = 0; i < preset.lightCount; ++i) {
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        const Light& l = preset.lights[i];
        glEnable(light);
        glLightfv(light, GL_POSITION, l.position);
        glLightfv(light, GL_AMBIENT, l.ambient);
        glLightfv(light, GL_DIFFUSE, l.diffuse);
        glLightfv(light, GL_SPECULAR, l.specular);
    }
    const Material& m = preset.material;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
}
