#pragma once

#include "geometry/Mesh.h"

#include <vector>

class SDFEngine;

// Builders of whole meshes and operations on them. Static only: no state.
//
// Which way a builder's triangles face is not the same for all: the line on
// each says it (tests/support/Facing.h checks a mesh's facing).
class MeshGenerator {
public:
    MeshGenerator() = delete;

    // Mesh operations
    // Each child triangle keeps its parent's facing.
    static void subdivide(Mesh& mesh, int iterations);
    // Adds no triangles.
    static void extrude(Mesh& mesh, const Vec3& direction, float distance);
    // Faces the axis for a profile that rises along +Y, away from it for one that falls.
    static Mesh lathe(const std::vector<Vec3>& profile, int segments);
    // Faces out for profiles that turn from +X toward +Z and follow each other up +Y.
    static Mesh loft(const std::vector<std::vector<Vec3>>& profiles);

    // Parametric primitives
    // Faces the inside; its stored normals point out.
    static Mesh createSphere(float radius, int segments, int rings);
    // Faces the inside of the tube; its stored normals point out.
    static Mesh createTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments);
    // Faces the inside, caps too; its stored normals point out.
    static Mesh createCylinder(float radius, float height, int segments);
    // Faces +Y, as its normals do.
    static Mesh createPlane(float width, float depth, int segmentsX, int segmentsZ);
    // Faces out, base and side.
    static Mesh createCone(float radius, float height, int segments);
    // Faces the inside, so its computed normals point in.
    static Mesh createPrism(float radius, int sides, float height, int heightSegments);
    // Faces the inside, so its computed normals point in.
    static Mesh createPyramid(float baseSize, float height, int segments);
    // Its wall faces out; it has no caps.
    static Mesh createGengon(float radius, int sides, float fillet, float height);
    // Both walls face into the material between them.
    static Mesh createTube(float radius, float height, float thickness, int segments);
    // The upper cone faces out, the mirrored lower one in.
    static Mesh createSpindle(float radius, float height, int segments);
    // Faces the inside, as its sphere and cylinder do.
    static Mesh createCapsule(float radius, float height, int segments);
    // Its rings are not square to the arc, so a bent hose faces both ways.
    static Mesh createHose(float radius, float length, float bendDegrees, int segments);
    // Faces the inside of the tube, as the torus it bends.
    static Mesh createRingWave(float radius, float thickness, float amplitude, int waves, int segments);
    // Its rings lie parallel to XY, so the tube faces both ways.
    static Mesh createTorusKnot(int p, int q, float tubeRadius, int segments);
    // Its rings lie parallel to XY, so the tube faces both ways.
    static Mesh createTrefoilKnot(float scale, int segments);
    // One-sided: no facing.
    static Mesh createMobiusStrip(float radius, float width, int segments);
    // One-sided: no facing.
    static Mesh createKleinBottle(int segments);
    // Faces +Y.
    static Mesh createGrid(int cellsX, int cellsZ, float cellSize);
    // Faces +Y.
    static Mesh createHexGrid(int cells, float size);

    // Polyhedra and composite shapes
    // Faces the inside; its stored normals point out.
    static Mesh createCube(float size);
    // Faces the inside, so its computed normals point in.
    static Mesh createTetrahedron(float size);
    // Faces out.
    static Mesh createOctahedron(float size);
    // Faces out.
    static Mesh createIcosahedron(float radius);
    // Three pentagons face out, the other nine in.
    static Mesh createDodecahedron(float radius);
    // Faces as the solid it subdivides.
    static Mesh createHedra(float size, int faces, int subdivisions);
    // Faces out, as the icosahedron it subdivides.
    static Mesh createGeoSphere(float radius, int subdivisions);
    // Faces the inside of each box, so its computed normals point in.
    static Mesh createLExt(float width, float height, float thickness, float depth);
    // Faces the inside of each box, so its computed normals point in.
    static Mesh createCExt(float width, float height, float thickness, float depth);
    // Faces the inside of each part, so its computed normals point in.
    static Mesh createUtahTeapot(float size, int segments);
    // Faces the inside of each part, so its computed normals point in.
    static Mesh createOilTank(float radius, float height, int segments);
    // Faces the inside of each part, so its computed normals point in.
    static Mesh createTeapot(float size, int segments);

    // Implicit-surface meshing
    // Faces the inside (negative side); its gradient normals point out.
    static Mesh marchingCubes(const SDFEngine& field, int resolution);
    // Each square faces along its stored normal, out of the field.
    static Mesh surfels(const SDFEngine& field, int resolution);
    static Vec3 vertexInterp(float iso, const Vec3& pa, const Vec3& pb, float va, float vb);
};
