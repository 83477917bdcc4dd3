// The height field of a reduced picture: one coloured vertex a pixel.
#include "app/PictureImport.h"

#include "geometry/GridTriangles.h"

namespace pictureimport {

Mesh heightField(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // A single column or row has no span to spread uv over: it gets 0.
    const float uSpan = w > 1 ? static_cast<float>(w - 1) : 0.0f;
    const float vSpan = h > 1 ? static_cast<float>(h - 1) : 0.0f;

    Mesh mesh;
    mesh.vertices.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // vertices
    for (int j = 0; j < h; ++j) {
        const uchar* row = image.constScanLine(j);
        for (int k = 0; k < w; ++k) {
            const float r = static_cast<float>(row[3 * k]) / 255.0f;
            const float g = static_cast<float>(row[3 * k + 1]) / 255.0f;
            const float b = static_cast<float>(row[3 * k + 2]) / 255.0f;
            const float fk = static_cast<float>(k);
            const float fj = static_cast<float>(j);
            Vertex v(Vec3((fk - fw * 0.5f) / (fw * 0.5f), ((r + g + b) / 3.0f) * 0.5f, (fj - fh * 0.5f) / (fh * 0.5f)));
            v.color = Vec3(r, g, b);
            v.uv[0] = uSpan > 0.0f ? fk / uSpan : 0.0f;
            v.uv[1] = vSpan > 0.0f ? fj / vSpan : 0.0f;
            mesh.vertices.push_back(v);
        }
    }
    // indices
    appendGridTriangles(mesh, h - 1, w - 1);
    mesh.computeNormals();
    return mesh;
}

} // namespace pictureimport
