#pragma once

#include "geometry/Mesh.h"

#include <complex>

// Fractal meshes built straight from the kernel. Static only: no state.
class FractalGenerators {
public:
    FractalGenerators() = delete;

    // The tetrahedron's faces split into corner triangles, the middle one
    // dropped, `iterations` times. Unwelded; normals are left at zero.
    static Mesh sierpinskiTetrahedron(int iterations, float size);
    // One cube per point of a resolution³ grid over -scale..scale (far face
    // not sampled) that does not escape the triplex iteration early.
    static Mesh mandelbrot3D(int resolution, float scale, int maxIterations);
    // A Koch curve on a triangle in the XZ plane, as a flat ribbon facing +Y.
    // The bumps point inward.
    static Mesh kochSnowflake3D(int iterations, float size, float thickness);

    // Stand-ins: the catalogue builds these shapes with generators of its own.
    static Mesh dragoncurve3D(int iterations, float size);
    static Mesh mengerSponge(int iterations, float size);
    static Mesh julia3D(std::complex<float> c, int resolution, int maxIterations);
};
