#pragma once

#include "geometry/Mesh.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPoint>

#include <array>
#include <vector>

class QMouseEvent;
class QWheelEvent;

// The 3D view: keeps its own copy of the mesh and draws it with the
// fixed-function pipeline from one interleaved client-side array.
class GLViewport : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT

public:
    // Numbered in the order of the window's lighting list. The fixed
    // underlying type keeps any index the window casts to it well defined.
    enum LightingMode : int { Default = 0, Studio = 1, Bright = 2, Dramatic = 3, Soft = 4, Rim = 5 };

    // Floats per triangle corner in vertexData: position, normal, colour.
    static constexpr int floatsPerCorner = 9;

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
    // degenerate triangles are skipped. Needs no GL context.
    static void buildVertexData(const Mesh& mesh, std::vector<float>& out);
    // Column-major 45-degree perspective for a view of width x height pixels
    // (near 0.1, far 100); an empty side counts as one pixel.
    static std::array<float, 16> projection(int width, int height);

    // View state. The window writes wireframe, renderMode and zoom directly
    // and then schedules a repaint.
    Mesh mesh;
    bool meshDirty = true;
    std::vector<float> vertexData;
    QPoint lastMousePos{0, 0};
    float rotationX = 30.0f;
    float rotationY = 45.0f;
    float zoom = 10.0f;
    bool wireframe = false;
    int renderMode = 3;
    LightingMode lightingMode = Studio;
    bool showGrid = false;
    bool showAxis = false;
    bool backFaceCulling = false;
    bool autoFrameAll = true;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void updateMeshData();
    void renderGrid();
    void renderAxis();
    void renderMesh();
    void applyLighting();
    void drawOutlines();

    // One line loop per drawn triangle, drawn in a single call.
    std::vector<GLint> outlineFirsts;
    std::vector<GLsizei> outlineCounts;
    using MultiDrawArrays = void (QOPENGLF_APIENTRYP)(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawCount);
    MultiDrawArrays multiDrawArrays = nullptr;
};
