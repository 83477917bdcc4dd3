#pragma once

#include "geometry/Mesh.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPoint>

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class QLabel;
class QMouseEvent;
class QWheelEvent;

// Leaves the elements a resize adds uninitialised: the draw arrays are
// written in full right after they grow, so zero-filling first only costs time.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// The 3D view: keeps its own copy of the mesh and draws it with the
// fixed-function pipeline from an interleaved client-side array, in draw
// calls of bounded size so that no single call hands GL gigabytes.
class GLViewport : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT

public:
    // Numbered in the order of the window's lighting list. The fixed
    // underlying type keeps any index the window casts to it well defined.
    enum LightingMode : int { Default = 0, Studio = 1, Bright = 2, Dramatic = 3, Soft = 4, Rim = 5 };

    // Values of renderMode, numbered in the order of the window's render-mode list.
    enum RenderMode : int {
        Points = 0,
        Wireframe = 1,
        Flat = 2,
        Solid = 3,
        SolidWireframe = 4,
        HiddenLine = 5,
        Vertices = 6,
        SmoothShaded = 7,
        FlatLines = 8,
        XRay = 9,
    };
    static constexpr int renderModeCount = 10;

    // Floats per triangle corner (or bare point) in vertexData: position, normal, colour.
    static constexpr int floatsPerCorner = 9;
    // Floats per vertex marker in markerData: position.
    static constexpr int floatsPerMarker = 3;
    // About 113 MB of draw array per call: large enough that ordinary meshes
    // take one call, small enough for the rasteriser's own buffers.
    static constexpr std::size_t defaultChunkCorners = std::size_t{3} << 20;

    using DrawArray = std::vector<float, UninitialisedAllocator<float>>;

    explicit GLViewport(QWidget* parent = nullptr);
    ~GLViewport() override;

    void setMesh(const Mesh& mesh);
    void clearMesh();
    void resetView();
    void setFrontView();
    void setTopView();
    void setSideView();
    void setLightingMode(LightingMode mode);
    void resetAll();
    // Sets zoom so the whole mesh fits; does not repaint.
    void frameAll();
    void setAutoFrameAll(bool on);
    void setBackFaceCulling(bool on);
    void setShowAxis(bool on);
    void setShowGrid(bool on);

    // Fills out with the draw array of mesh (9 floats per kept corner);
    // degenerate triangles are skipped. Keeps out's storage when it fits and
    // is not far too large. Throws std::bad_alloc when the array would need
    // more than byteLimit bytes or cannot be had. Needs no GL context.
    static void buildVertexData(const Mesh& mesh, DrawArray& out,
                                std::size_t byteLimit = std::numeric_limits<std::size_t>::max());
    // Fills out with every vertex whose position is finite, in vertex order
    // and in the corner layout: the draw array of a mesh without triangles.
    // Throws as buildVertexData does.
    static void buildPointData(const Mesh& mesh, DrawArray& out,
                               std::size_t byteLimit = std::numeric_limits<std::size_t>::max());
    // Fills out with the position of every vertex that a kept triangle uses,
    // once each, in vertex order; throws as buildVertexData does.
    static void buildMarkerData(const Mesh& mesh, DrawArray& out,
                                std::size_t byteLimit = std::numeric_limits<std::size_t>::max());
    // Column-major 45-degree perspective for a view of width x height pixels
    // (near 0.1, far 100); an empty side counts as one pixel.
    static std::array<float, 16> projection(int width, int height);

    // View state. The window writes wireframe, renderMode and zoom directly
    // and then schedules a repaint.
    Mesh mesh;
    bool meshDirty = true;
    // The kept triangles' corners; for a mesh without triangles, its points.
    DrawArray vertexData;
    QPoint lastMousePos{0, 0};
    float rotationX = 30.0f;
    float rotationY = 45.0f;
    float zoom = 10.0f;
    bool wireframe = false;
    int renderMode = Solid;
    LightingMode lightingMode = Studio;
    bool showGrid = false;
    bool showAxis = false;
    bool backFaceCulling = false;
    bool autoFrameAll = true;

    // Vertex markers of the mode Vertices, built on first use after the mesh changed.
    DrawArray markerData;
    bool markersDirty = true;
    // Most corners (or markers) one draw call takes; triangle passes round it
    // down to whole triangles.
    std::size_t chunkCorners = defaultChunkCorners;
    // Bytes any one of the viewport's arrays may take; a larger one fails as
    // if memory had run out. Only tests lower it.
    std::size_t memoryLimit = std::numeric_limits<std::size_t>::max();
    // Set while the current mesh could not be given the memory to draw it.
    bool outOfMemory = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void updateMeshData();
    bool prepareArrays(int mode);
    void giveUpDrawing();
    void renderGrid();
    void renderAxis();
    void renderMesh();
    void applyLighting();
    // Corners one draw call may take, as whole triangles when asked.
    std::size_t cornersPerCall(bool wholeTriangles) const;
    // Points the client arrays at corner `first` of vertexData.
    void pointAtCorners(std::size_t first);
    void drawCorners(GLenum primitive);
    void drawOutlines();
    void drawMarkers();
    void drawPointSet();

    // One line loop per triangle of a chunk, drawn in a single call; the
    // firsts count from the chunk's start, so one list serves every chunk.
    std::vector<GLint> outlineFirsts;
    std::vector<GLsizei> outlineCounts;
    using MultiDrawArrays = void (QOPENGLF_APIENTRYP)(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawCount);
    MultiDrawArrays multiDrawArrays = nullptr;
    // Tells the user, over the view, why a mesh is not drawn.
    QLabel* memoryNotice = nullptr;
};
