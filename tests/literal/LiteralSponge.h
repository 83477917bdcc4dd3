#pragma once

// The Menger sponge built the plain way, one fresh cube per leaf moved into
// place with its normals recomputed, then the normals of the whole mesh, for
// the tests and benchmarks to hold the generator against.

#include "geometry/Mesh.h"
#include "geometry/MeshGenerator.h"

namespace literal {

inline void spongeCubes(Mesh& mesh, const Vec3& p, float s, int k)
{
    if (k < 1) {
        Mesh cube = MeshGenerator::createCube(s);
        for (Vertex& v : cube.vertices)
            v.position = v.position + p;
        cube.computeNormals();
        mesh.merge(cube);
        return;
    }
    const float e = s / 3.0f;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if ((x == 0) + (y == 0) + (z == 0) <= 1)
                    spongeCubes(mesh, p + Vec3(static_cast<float>(x) * e, static_cast<float>(y) * e,
                                               static_cast<float>(z) * e),
                                e, k - 1);
}

inline Mesh mengerSponge(float size, int iterations)
{
    Mesh mesh;
    spongeCubes(mesh, Vec3(0.0f, 0.0f, 0.0f), size, iterations);
    mesh.computeNormals();
    return mesh;
}

} // namespace literal
