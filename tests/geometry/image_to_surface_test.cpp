/*
 * Checks how a grid of grayscale samples becomes a height field: column j maps to X and row i to Z
 * across a 10-unit square from -5, a sample times the height scale gives Y, and each cell becomes
 * two triangles. Empty input, short rows and the loader, which returns a 64 by 64 grid of 0.5
 * whatever the path, are pinned.
 */
#include "geometry/ImageToSurface.h"

#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Image = std::vector<std::vector<float>>;

TEST(ImageToSurface, EmptyImagesGiveAnEmptyMesh)
{
    // An empty first row gives nothing even when a later row has samples.
    for (const Image& image : {Image{}, Image{{}}, Image{{}, {1.0f}}}) {
        const Mesh mesh = ImageToSurface::generateFromGrayscale(image, 2.0f);
        EXPECT_TRUE(mesh.vertices.empty());
        EXPECT_TRUE(mesh.triangles.empty());
        EXPECT_EQ(mesh.name, "Mesh");
    }
}

TEST(ImageToSurface, SingleSample)
{
    const Mesh mesh = ImageToSurface::generateFromGrayscale({{0.8f}}, 3.0f);
    ASSERT_EQ(mesh.vertices.size(), 1u);
    EXPECT_TRUE(mesh.triangles.empty());
    // The one sample sits at the (-5, -5) corner with height 0.8 × 3 = 2.4.
    EXPECT_EQ(mesh.vertices[0].position, Vec3(-5.0f, 0.8f * 3.0f, -5.0f));
}

TEST(ImageToSurface, GridLayoutAndWinding)
{
    // Two rows of three: columns along X at 10/3 spacing, rows along Z at 5.
    const Mesh mesh = ImageToSurface::generateFromGrayscale({{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, 2.0f);
    ASSERT_EQ(mesh.vertices.size(), 6u);
    // Spacing divides by the width, not width minus one: x = j/3·10 - 5, so columns sit at -5,
    // about -1.67 and about 1.67.
    const float xs[] = {-5.0f, (1.0f / 3.0f) * 10.0f - 5.0f, (2.0f / 3.0f) * 10.0f - 5.0f};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            const Vertex& v = mesh.vertices[static_cast<size_t>(i * 3 + j)];
            EXPECT_EQ(v.position, Vec3(xs[j], 1.0f, i == 0 ? -5.0f : 0.0f));
            // A flat field faces +Y with this winding.
            EXPECT_VEC3_NEAR(v.normal, Vec3(0, 1, 0), 1e-6f);
        }
    // Each cell (i,j) becomes (i,j),(i+1,j),(i,j+1) and (i,j+1),(i+1,j),(i+1,j+1), indexed as
    // i·width + j.
    EXPECT_EQ(mesh.triangles, (std::vector<Triangle>{{0, 3, 1}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}}));
}

TEST(ImageToSurface, ShortRowsReadAsZero)
{
    // The grid stays 3 wide from the first row, and samples missing from the short row read as
    // height 0.
    const Mesh mesh = ImageToSurface::generateFromGrayscale({{1.0f, 1.0f, 1.0f}, {1.0f}}, 2.0f);
    ASSERT_EQ(mesh.vertices.size(), 6u);
    EXPECT_TRUE(meshchecks::wellFormed(mesh));
    EXPECT_EQ(mesh.vertices[3].position.y, 2.0f);
    EXPECT_EQ(mesh.vertices[4].position.y, 0.0f);
    EXPECT_EQ(mesh.vertices[5].position.y, 0.0f);
}

TEST(ImageToSurface, PlaceholderHeightmap)
{
    const Image data = ImageToSurface::loadImageData("/no/such/file.png");
    ASSERT_EQ(data.size(), 64u);
    for (const auto& row : data)
        EXPECT_EQ(row, std::vector<float>(64, 0.5f));

    const Mesh mesh = ImageToSurface::loadHeightmap("ignored", 4.0f);
    EXPECT_EQ(mesh.vertices.size(), 64u * 64u);
    EXPECT_EQ(mesh.triangles.size(), 63u * 63u * 2u);
    EXPECT_TRUE(meshchecks::wellFormed(mesh));
    for (const Vertex& v : mesh.vertices)
        EXPECT_EQ(v.position.y, 2.0f);
    // The last sample is at 63/64·10 - 5 = 5 - 10/64 on both X and Z, with height 0.5 × 4 = 2.
    EXPECT_EQ(mesh.vertices.back().position, Vec3(5.0f - 10.0f / 64.0f, 2.0f, 5.0f - 10.0f / 64.0f));
}

} // namespace
