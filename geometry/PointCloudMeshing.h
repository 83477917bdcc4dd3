#pragma once

#include "geometry/Mesh.h"

#include <cstdint>
#include <vector>

// Turns a list of points into a mesh by one of ten small methods. Every
// method caps the points it looks at, so a large cloud costs about as much
// as a small one. Each result is a new mesh named "Mesh".
class PointCloudMeshing {
public:
    enum MeshingMethod : int32_t {
        RawPoints = 0,
        ConvexHull = 1,
        Delaunay3D = 2,
        AlphaShapes = 3,
        BallPivoting = 4,
        PowerCrust = 5,
        Poisson = 6,
        MarchingCubes = 7,
        Splats = 8,
        Metaballs = 9,
    };

    PointCloudMeshing() = delete;

    // Thins the list to at most 2000 points, then runs the method on them;
    // param is the method's own (alpha, radius, size or depth). A method
    // outside 0..9 gives an empty mesh.
    static Mesh pointsToMesh(const std::vector<Vec3>& points, MeshingMethod method, float param);

    // The vector code that sums the density and metaball fields, the widest
    // the processor has unless chosen (for tests and benchmarks): both give
    // the same floats. Returns false, changing nothing, for one the
    // processor lacks.
    enum class FieldCode { Widest, Portable, Avx2 };
    static bool useFieldCode(FieldCode code);

    // Six triangles between the extreme points: a rough shell, not a closed hull.
    static Mesh convexHull(const std::vector<Vec3>& points);
    // Every triple among the first 30 points with all sides below 0.5.
    static Mesh delaunay3D(const std::vector<Vec3>& points);
    // Up to 200 triples among the first 50 points whose corners lie within alpha of their centroid.
    static Mesh alphaShapes(const std::vector<Vec3>& points, float alpha);
    static Mesh ballPivoting(const std::vector<Vec3>& points, float radius);
    static Mesh powerCrust(const std::vector<Vec3>& points);
    // Depth is accepted for callers but not used: a density surface of radius 0.2.
    static Mesh poissonReconstruction(const std::vector<Vec3>& points, int depth);
    // Gaussian density of the first 500 points, surfaced at 0.5 by marching cubes.
    static Mesh marchingCubesDensity(const std::vector<Vec3>& points, float radius);
    // A hexagonal disc facing +Z at each of the first 200 points.
    static Mesh splats(const std::vector<Vec3>& points, float size);
    // Inverse-square field of the first 50 points, surfaced at 0.5 by marching cubes.
    static Mesh metaballs(const std::vector<Vec3>& points, float radius);
};
