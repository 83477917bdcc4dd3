/*
 * Turns a grid of grey-scale samples into a triangulated height field centred on the origin.
 * Vertices are laid out row-major so that appendGridTriangles can index them, and normals come
 * from Mesh::computeNormals afterwards.
 */
#include "geometry/ImageToSurface.h"

#include "geometry/GridTriangles.h"

Mesh ImageToSurface::generateFromGrayscale(const std::vector<std::vector<float>>& image, float heightScale)
{
    Mesh mesh;
    const int h = static_cast<int>(image.size());
    // The width comes from row 0 alone; samples beyond it in longer rows are ignored.
    const int w = h > 0 ? static_cast<int>(image[0].size()) : 0;
    if (h == 0 || w == 0)
        return mesh;

    // Spacing 10/W and 10/H: the far column and row stop short of +5.
    mesh.vertices.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int i = 0; i < h; ++i) {
        const std::vector<float>& row = image[i];
        for (int j = 0; j < w; ++j) {
            const float sample = static_cast<size_t>(j) < row.size() ? row[j] : 0.0f;
            // Example with w = 4: the columns sit at x = −5, −2.5, 0 and 2.5.
            mesh.vertices.emplace_back(Vec3((static_cast<float>(j) / static_cast<float>(w)) * 10.0f - 5.0f,
                                            sample * heightScale,
                                            (static_cast<float>(i) / static_cast<float>(h)) * 10.0f - 5.0f));
        }
    }
    // A single row or column gives zero cells, which leaves vertices without triangles.
    appendGridTriangles(mesh, h - 1, w - 1);
    mesh.computeNormals();
    return mesh;
}

std::vector<std::vector<float>> ImageToSurface::loadImageData(const std::string& /*path*/)
{
    return std::vector<std::vector<float>>(64, std::vector<float>(64, 0.5f));
}

Mesh ImageToSurface::loadHeightmap(const std::string& path, float heightScale)
{
    return generateFromGrayscale(loadImageData(path), heightScale);
}
