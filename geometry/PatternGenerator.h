#pragma once

#include "geometry/Mesh.h"

// Flat patterned meshes in the XZ plane. Each call seeds its own twister
// with 42, so equal arguments always give the same mesh.
class PatternGenerator {
public:
    PatternGenerator() = delete;

    // Four octaves of gradient noise over a (resolution+1)^2 grid spanning
    // -5..5, sampled at grid index times scale; heights in -height..height.
    static Mesh createPerlinNoiseSurface(int resolution, float scale, float height);

    // A 100 x 100 floor of flat square cells, each raised and coloured by
    // its nearest site, with a small sphere above every site.
    static Mesh createVoronoi2D(int siteCount, float size, float cellHeight);

    // Bowyer-Watson triangulation of random sites, a small sphere on each.
    static Mesh createDelaunayTriangulation(int pointCount, float size);

    // Placeholder: an n x n grid of cells of the given size.
    static Mesh createWavefunctionCollapse(int n, float size);
};
