#pragma once

#include "geometry/Mesh.h"

#include <vector>

class SDFEngine;

// Builders of whole meshes and operations on them. Static only: no state.
class MeshGenerator {
public:
    MeshGenerator() = delete;

    // Mesh operations
    static void subdivide(Mesh& mesh, int iterations);
    static void extrude(Mesh& mesh, const Vec3& direction, float distance);
    static Mesh lathe(const std::vector<Vec3>& profile, int segments);
    static Mesh loft(const std::vector<std::vector<Vec3>>& profiles);

    // Parametric primitives
    static Mesh createSphere(float radius, int segments, int rings);
    static Mesh createTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments);
    static Mesh createCylinder(float radius, float height, int segments);
    static Mesh createPlane(float width, float depth, int segmentsX, int segmentsZ);
    static Mesh createCone(float radius, float height, int segments);
    static Mesh createPrism(float radius, int sides, float height, int heightSegments);
    static Mesh createPyramid(float baseSize, float height, int segments);
    static Mesh createGengon(float radius, int sides, float fillet, float height);
    static Mesh createTube(float radius, float height, float thickness, int segments);
    static Mesh createSpindle(float radius, float height, int segments);
    static Mesh createCapsule(float radius, float height, int segments);
    static Mesh createHose(float radius, float length, float bendDegrees, int segments);
    static Mesh createRingWave(float radius, float thickness, float amplitude, int waves, int segments);
    static Mesh createTorusKnot(int p, int q, float tubeRadius, int segments);
    static Mesh createTrefoilKnot(float scale, int segments);
    static Mesh createMobiusStrip(float radius, float width, int segments);
    static Mesh createKleinBottle(int segments);
    static Mesh createGrid(int cellsX, int cellsZ, float cellSize);
    static Mesh createHexGrid(int cells, float size);

    // Polyhedra and composite shapes
    static Mesh createCube(float size);
    static Mesh createTetrahedron(float size);
    static Mesh createOctahedron(float size);
    static Mesh createIcosahedron(float radius);
    static Mesh createDodecahedron(float radius);
    static Mesh createHedra(float size, int faces, int subdivisions);
    static Mesh createGeoSphere(float radius, int subdivisions);
    static Mesh createLExt(float width, float height, float thickness, float depth);
    static Mesh createCExt(float width, float height, float thickness, float depth);
    static Mesh createUtahTeapot(float size, int segments);
    static Mesh createOilTank(float radius, float height, int segments);
    static Mesh createTeapot(float size, int segments);

    // Implicit-surface meshing
    static Mesh marchingCubes(const SDFEngine& field, int resolution);
    static Mesh surfels(const SDFEngine& field, int resolution);
    static Vec3 vertexInterp(float iso, const Vec3& pa, const Vec3& pb, float va, float vb);
};
