#include "app/GLViewport.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBackground[4] = {0.2f, 0.2f, 0.21f, 1.0f};
constexpr GLsizei kStride = GLViewport::floatsPerCorner * static_cast<GLsizei>(sizeof(float));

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

} // namespace

GLViewport::GLViewport(QWidget* parent) : QOpenGLWidget(parent) {}

// The view owns no GL objects: client arrays live in vertexData.
GLViewport::~GLViewport() = default;

void GLViewport::setMesh(const Mesh& newMesh)
{
    mesh.vertices = newMesh.vertices;
    mesh.triangles = newMesh.triangles;
    mesh.name = newMesh.name;
    meshDirty = true;
    if (!mesh.vertices.empty() && autoFrameAll)
        frameAll();
    update();
}

void GLViewport::clearMesh()
{
    // An empty mesh draws nothing, so the old array needs no clearing here.
    mesh.clear();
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
    std::vector<float>().swap(vertexData);
    meshDirty = false;
    zoom = 10.0f;
    rotationX = 30.0f;
    rotationY = 45.0f;
    lastMousePos = QPoint(0, 0);
    renderMode = 3;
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

void GLViewport::buildVertexData(const Mesh& source, std::vector<float>& out)
{
    // Grow to the most the mesh can need and write through a pointer; the
    // vector only zero-fills storage it has never held.
    const size_t most = source.triangles.size() * 3 * floatsPerCorner;
    if (out.capacity() / 2 > most)
        std::vector<float>().swap(out); // a much smaller mesh gives the memory back
    if (out.size() < most)
        out.resize(most);
    float* c = out.data();
    const Vertex* verts = source.vertices.data();
    const size_t vertexCount = source.vertices.size();
    for (const Triangle& t : source.triangles) {
        // A malformed mesh must not read past its vertices.
        if (t.i0 >= vertexCount || t.i1 >= vertexCount || t.i2 >= vertexCount)
            continue;
        const Vertex* v[3] = {&verts[t.i0], &verts[t.i1], &verts[t.i2]};
        Vec3 face = (v[1]->position - v[0]->position).cross(v[2]->position - v[0]->position);
        const float len = face.length();
        // Degenerate, and also non-finite (NaN or overflowing) corners.
        if (!(len >= 1e-5f) || !std::isfinite(len))
            continue;
        face = Vec3(face.x / len, face.y / len, face.z / len);
        for (const Vertex* vert : v) {
            Vec3 n(finiteOrZero(vert->normal.x), finiteOrZero(vert->normal.y), finiteOrZero(vert->normal.z));
            if (!(n.length() >= 1e-4f))
                n = face;
            c[0] = vert->position.x;
            c[1] = vert->position.y;
            c[2] = vert->position.z;
            c[3] = n.x;
            c[4] = n.y;
            c[5] = n.z;
            c[6] = vert->color.x;
            c[7] = vert->color.y;
            c[8] = vert->color.z;
            c += floatsPerCorner;
        }
    }
    out.resize(static_cast<size_t>(c - out.data()));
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
    buildVertexData(mesh, vertexData);
    meshDirty = false;
}

void GLViewport::drawOutlines()
{
    const size_t triangleCount = vertexData.size() / floatsPerCorner / 3;
    if (triangleCount == 0)
        return;
    if (multiDrawArrays == nullptr) {
        for (size_t k = 0; k < triangleCount; ++k)
            glDrawArrays(GL_LINE_LOOP, static_cast<GLint>(3 * k), 3);
        return;
    }
    // The same loops as one draw call each, issued together.
    if (outlineFirsts.size() != triangleCount) {
        outlineFirsts.resize(triangleCount);
        outlineCounts.assign(triangleCount, 3);
        for (size_t k = 0; k < triangleCount; ++k)
            outlineFirsts[k] = static_cast<GLint>(3 * k);
    }
    multiDrawArrays(GL_LINE_LOOP, outlineFirsts.data(), outlineCounts.data(), static_cast<GLsizei>(triangleCount));
}

void GLViewport::renderMesh()
{
    if (mesh.triangles.empty())
        return;
    if (meshDirty)
        updateMeshData();
    if (vertexData.empty())
        return;

    const int mode = renderMode;
    const bool lit = mode == 2 || mode == 3 || mode == 4 || mode == 5 || mode == 7 || mode == 8;
    if (lit)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, (mode == 1 || wireframe) ? GL_LINE : GL_FILL);
    glShadeModel((mode == 2 || mode == 8) ? GL_FLAT : GL_SMOOTH);

    if (mode == 9) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }

    // Client arrays read from memory only while no buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const float* data = vertexData.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, data);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, kStride, data + 3);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, kStride, data + 6);

    const auto n = static_cast<GLsizei>(vertexData.size() / floatsPerCorner);
    // A fixed colour replaces the per-corner colours: drop the colour array
    // first, since drawing with it leaves the current colour undefined.
    const auto fixedColour = [](float r, float g, float b, float a) {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(r, g, b, a);
    };

    switch (mode) {
    case 0:
        glPointSize(3.0f);
        glDrawArrays(GL_POINTS, 0, n);
        break;
    case 1:
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDrawArrays(GL_TRIANGLES, 0, n);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    case 2:
    case 3:
    case 7:
        glDrawArrays(GL_TRIANGLES, 0, n);
        break;
    case 4:
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, n);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_LIGHTING);
        fixedColour(0.2f, 0.2f, 0.2f, 1.0f);
        if (n > 2)
            drawOutlines();
        break;
    case 5:
        glDisable(GL_LIGHTING);
        fixedColour(1.0f, 1.0f, 1.0f, 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, n);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(-1.0f, -1.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        if (n > 2)
            drawOutlines();
        glDisable(GL_POLYGON_OFFSET_LINE);
        break;
    case 8:
        glDrawArrays(GL_TRIANGLES, 0, n);
        if (n > 2)
            drawOutlines();
        break;
    case 9:
        fixedColour(0.5f, 0.7f, 1.0f, 0.3f);
        glDrawArrays(GL_TRIANGLES, 0, n);
        break;
    default:
        // Mode 6 "Vertices", and any unknown mode: nothing over the grid and axes.
        break;
    }

    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (mode == 9) {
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
