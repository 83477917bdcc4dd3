// X3D, WRL and DXF: scene and drawing formats, positions and normals only.
#include "export/MeshExporter.h"
#include "export/ProductIdentity.h"
#include "export/WriteFile.h"

namespace {

// A list of vectors separated by ", " inside an attribute value.
template <class Get>
void putVectorList(OutputBuffer& out, const Mesh& mesh, Get get)
{
    // Separators go only between vectors, so the attribute value has no trailing comma.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (i > 0)
            out << ", ";
        putVec(out, get(mesh.vertices[i]));
    }
}

// One row per vertex, eight spaces in, a comma after all but the last.
template <class Get>
void putVrmlRows(OutputBuffer& out, const Mesh& mesh, Get get)
{
    // With no vertices this wraps to the largest size_t, but the loop then never runs, so nothing
    // is written.
    const std::size_t last = mesh.vertices.size() - 1;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        out << "        ";
        putVec(out, get(mesh.vertices[i]));
        out << (i == last ? "\n" : ",\n");
    }
}

void putDxfCorner(OutputBuffer& out, int corner, const Vec3& p)
{
    // DXF group codes 10, 20 and 30 carry the x, y and z of the first corner, and adding the
    // corner number gives the codes for later corners; for example, corner 3 writes 13, 23 and 33.
    out << 10 + corner << '\n' << p.x << '\n' << 20 + corner << '\n' << p.y << '\n' << 30 + corner << '\n' << p.z << '\n';
}

const Vec3& positionOf(const Vertex& v)
{
    return v.position;
}

const Vec3& normalOf(const Vertex& v)
{
    return v.normal;
}

} // namespace

bool MeshExporter::exportX3D(const std::string& path, const Mesh& mesh)
{
    // Numbers only go into the attributes, so none of them needs XML escaping.
    // Not solid: several kernel shapes face inward, and viewers would cull
    // their outside.
    return writeFile(path, [&](OutputBuffer& out) {
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.3//EN\" "
               "\"http://www.web3d.org/specifications/x3d-3.3.dtd\">\n"
               "<X3D profile='Interchange' version='3.3'>\n"
               "  <Scene>\n"
               "    <Shape>\n"
               "      <Appearance>\n"
               "        <Material diffuseColor='0.8 0.8 0.8'/>\n"
               "      </Appearance>\n"
               "      <IndexedFaceSet solid='false' coordIndex='";
        // Each face is written as its three indices followed by -1, which ends a face in
        // coordIndex; triangle (0, 1, 2) gives "0 1 2 -1 ".
        for (const Triangle& t : mesh.triangles)
            out << t.i0 << ' ' << t.i1 << ' ' << t.i2 << " -1 ";
        out << "'>\n        <Coordinate point='";
        // Points and normals are written in the same vertex order, so one index in coordIndex
        // selects both.
        putVectorList(out, mesh, positionOf);
        out << "'/>\n        <Normal vector='";
        putVectorList(out, mesh, normalOf);
        out << "'/>\n"
               "      </IndexedFaceSet>\n"
               "    </Shape>\n"
               "  </Scene>\n"
               "</X3D>\n";
    });
}

bool MeshExporter::exportWRL(const std::string& path, const Mesh& mesh)
{
    // The same mesh as the X3D writer, expressed as VRML 2.0 nodes, with a fixed material and the
    // product URL in a comment line.
    return writeFile(path, [&](OutputBuffer& out) {
        out << "#VRML V2.0 utf8\n"
               "# Exported from "
            << identity::kProductUrl << "\n\n"
            << "Shape {\n"
               "  appearance Appearance {\n"
               "    material Material {\n"
               "      diffuseColor 0.8 0.8 0.8\n"
               "      specularColor 0.5 0.5 0.5\n"
               "      shininess 0.5\n"
               "    }\n"
               "  }\n"
               "  geometry IndexedFaceSet {\n"
               "    coord Coordinate {\n"
               "      point [\n";
        putVrmlRows(out, mesh, positionOf);
        out << "      ]\n"
               "    }\n"
               "    normal Normal {\n"
               "      vector [\n";
        // Normals use the same row layout, one per vertex, in the same order as the points.
        putVrmlRows(out, mesh, normalOf);
        out << "      ]\n"
               "    }\n"
               "    coordIndex [\n";
        // As in putVrmlRows, this wraps for an empty list but the loop then never runs; the last
        // face gets no trailing comma.
        const std::size_t last = mesh.triangles.size() - 1;
        for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
            const Triangle& t = mesh.triangles[i];
            // Example: a triangle (3, 4, 5) that is not the last one writes "3, 4, 5, -1," after
            // six spaces.
            out << "      " << t.i0 << ", " << t.i1 << ", " << t.i2 << ", -1" << (i == last ? "\n" : ",\n");
        }
        out << "    ]\n"
               "    solid FALSE\n"
               "  }\n"
               "}\n";
    });
}

bool MeshExporter::exportDXF(const std::string& path, const Mesh& mesh)
{
    return writeFile(path, [&](OutputBuffer& out) {
        // A header section that holds only the version variable, followed by one ENTITIES section
        // that receives every face.
        out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
               "0\nSECTION\n2\nENTITIES\n";
        for (const Triangle& t : mesh.triangles) {
            const Vec3& p2 = mesh.vertices[t.i2].position;
            // Each triangle becomes a 3DFACE entity on layer 0 (group code 8), and a 3DFACE always
            // has four corners.
            out << "0\n3DFACE\n8\n0\n";
            putDxfCorner(out, 0, mesh.vertices[t.i0].position);
            putDxfCorner(out, 1, mesh.vertices[t.i1].position);
            putDxfCorner(out, 2, p2);
            putDxfCorner(out, 3, p2); // a triangle repeats its last corner
        }
        out << "0\nENDSEC\n0\nEOF\n";
    });
}
