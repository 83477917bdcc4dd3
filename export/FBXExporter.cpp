/*
 * Writes an ASCII FBX 7.4 document for one mesh, either to a file through writeFile or piece by
 * piece to any std::ostream. Every path emits the sections in one fixed order: putHeader opens the
 * Objects section, putMeshData adds the model, geometry and material, putAnimationData may add an
 * animation stack, and putConnections closes Objects and links the objects by the fixed ids below.
 * The pieces form a valid document only in that order, because the brace that closes Objects is
 * written by putConnections. Failures are reported through the shared lastSaveFailure text.
 */
#include "export/FBXExporter.h"

#include "export/OutputBuffer.h"
#include "export/ProductIdentity.h"
#include "export/WriteFile.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// Each document holds one object of each kind, so these ids are constants, written once in the
// objects and again in the connections that link them.
constexpr const char* kDocumentId = "1234567890";
constexpr const char* kModelId = "2345678901";
constexpr const char* kGeometryId = "3456789012";
constexpr const char* kMaterialId = "4567890123";
constexpr const char* kAnimationStackId = "5678901234";

void putHeader(OutputBuffer& out, std::time_t now)
{
    // Zero-initialised so the fallback below starts from all-zero fields; otherwise localtime_r
    // fills it, without the shared static buffer that localtime uses.
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
        // No calendar time for this clock value: stamp the epoch instead.
        local = std::tm{};
        // tm_year counts from 1900 and tm_mday from 1, so these two fields give 1 January 1970,
        // 00:00:00; tm_mon stays 0 and prints as month 1.
        local.tm_year = 70;
        local.tm_mday = 1;
    }
    // The year is widened to 64 bits before 1900 is added, so a tm_year near the int limit cannot
    // overflow; tm_mon is zero-based, hence the +1. The text ends by opening Objects, which
    // putConnections closes later.
    out << "; FBX 7.4.0 project file\n"
        << "; Created by " << identity::kMakerDomain << '\n'
        << "; ----------------------------------------------------\n"
           "\n"
           "FBXHeaderExtension:  {\n"
           "\tFBXHeaderVersion: 1003\n"
           "\tFBXVersion: 7400\n"
           "\tCreationTimeStamp:  {\n"
           "\t\tVersion: 1000\n"
        << "\t\tYear: " << int64_t{local.tm_year} + 1900 << '\n'
        << "\t\tMonth: " << local.tm_mon + 1 << '\n'
        << "\t\tDay: " << local.tm_mday << '\n'
        << "\t\tHour: " << local.tm_hour << '\n'
        << "\t\tMinute: " << local.tm_min << '\n'
        << "\t\tSecond: " << local.tm_sec << '\n'
        << "\t\tMillisecond: 0\n"
           "\t}\n"
        << "\tCreator: \"" << identity::kProductUrl << "\"\n"
        << "}\n"
           "\n"
           "GlobalSettings:  {\n"
           "\tVersion: 1000\n"
           "\tProperties70:  {\n"
           "\t\tP: \"UpAxis\", \"int\", \"Integer\", \"\",1\n"
           "\t\tP: \"UpAxisSign\", \"int\", \"Integer\", \"\",1\n"
           "\t\tP: \"FrontAxis\", \"int\", \"Integer\", \"\",2\n"
           "\t\tP: \"FrontAxisSign\", \"int\", \"Integer\", \"\",1\n"
           "\t\tP: \"CoordAxis\", \"int\", \"Integer\", \"\",0\n"
           "\t\tP: \"CoordAxisSign\", \"int\", \"Integer\", \"\",1\n"
           "\t\tP: \"OriginalUpAxis\", \"int\", \"Integer\", \"\",1\n"
           "\t\tP: \"OriginalUpAxisSign\", \"int\", \"Integer\", \"\",1\n"
           "\t\tP: \"UnitScaleFactor\", \"double\", \"Number\", \"\",1\n"
           "\t\tP: \"OriginalUnitScaleFactor\", \"double\", \"Number\", \"\",1\n"
           "\t}\n"
           "}\n"
           "\n"
           "Documents:  {\n"
           "\tCount: 1\n"
        << "\tDocument: " << kDocumentId << ", \"\", \"Scene\" {\n"
        << "\t\tProperties70:  {\n"
           "\t\t\tP: \"SourceObject\", \"object\", \"\", \"\"\n"
           "\t\t\tP: \"ActiveAnimStackName\", \"KString\", \"\", \"\", \"\"\n"
           "\t\t}\n"
           "\t\tRootNode: 0\n"
           "\t}\n"
           "}\n"
           "\n"
           "References:  {\n"
           "}\n"
           "\n"
           "Definitions:  {\n"
           "\tVersion: 100\n"
           "\tCount: 3\n"
           "\tObjectType: \"Model\" {\n"
           "\t\tCount: 1\n"
           "\t}\n"
           "\tObjectType: \"Geometry\" {\n"
           "\t\tCount: 1\n"
           "\t}\n"
           "\tObjectType: \"Material\" {\n"
           "\t\tCount: 1\n"
           "\t}\n"
           "}\n"
           "\n"
           "Objects:  {\n";
}

// A quoted FBX string has no escapes: a double quote would end it early.
std::string fbxName(const std::string& name)
{
    // Example: a mesh named My "Cube" is written as Model::My 'Cube'.
    std::string safe = lineSafeName(name);
    for (char& c : safe)
        if (c == '"')
            c = '\'';
    return safe;
}

// Writes the chosen vector of every vertex as one comma-joined run, three numbers per vertex, to
// match the *N count; the get lambda picks either the position or the normal.
template <class Get>
void putVectorLine(OutputBuffer& out, const Mesh& mesh, Get get)
{
    bool first = true;
    for (const Vertex& v : mesh.vertices) {
        const Vec3& p = get(v);
        if (!first)
            out << ',';
        first = false;
        putVec(out, p, ",");
    }
}

void putMeshData(OutputBuffer& out, const Mesh& mesh)
{
    // Fixed notation applies to every number written to this buffer after this call, so positions,
    // normals and material values all share one form.
    out.setFixed();
    // The FBX array prefix *N counts numbers, not vectors, so it is three per vertex. It is
    // computed in 64 bits so that a huge vertex count cannot wrap.
    const uint64_t vectorCount = 3 * uint64_t{mesh.vertices.size()};
    out << "\tModel: " << kModelId << ", \"Model::" << fbxName(mesh.name) << "\", \"Mesh\" {\n"
        << "\t\tVersion: 232\n"
           "\t\tProperties70:  {\n"
           "\t\t\tP: \"RotationActive\", \"bool\", \"\", \"\",1\n"
           "\t\t\tP: \"InheritType\", \"enum\", \"\", \"\",1\n"
           "\t\t\tP: \"ScalingMax\", \"Vector3D\", \"Vector\", \"\",0,0,0\n"
           "\t\t\tP: \"DefaultAttributeIndex\", \"int\", \"Integer\", \"\",0\n"
           "\t\t}\n"
           "\t\tShading: T\n"
           "\t\tCulling: \"CullingOff\"\n"
           "\t}\n"
        << "\tGeometry: " << kGeometryId << ", \"Geometry::\", \"Mesh\" {\n"
        << "\t\tVertices: *" << vectorCount << " {\n"
        << "\t\t\ta: ";
    putVectorLine(out, mesh, [](const Vertex& v) -> const Vec3& { return v.position; });
    out << "\n\t\t}\n"
        << "\t\tPolygonVertexIndex: *" << 3 * uint64_t{mesh.triangles.size()} << " {\n"
        << "\t\t\ta: ";
    bool first = true;
    // Example: triangle (4, 5, 6) is written as 4,5,-7 because ~6 is -7; the int32 cast keeps the
    // result a signed 32-bit value whatever the index type is.
    for (const Triangle& t : mesh.triangles) {
        if (!first)
            out << ',';
        first = false;
        // The complement of the last index closes the polygon.
        out << t.i0 << ',' << t.i1 << ',' << static_cast<int32_t>(~t.i2);
    }
    // Normals are mapped by vertex and stored directly, so they must follow the order of the
    // Vertices array. The material layer is AllSame: its single entry 0 covers every polygon and
    // refers to the one material written next.
    out << "\n\t\t}\n"
           "\t\tGeometryVersion: 124\n"
           "\t\tLayerElementNormal: 0 {\n"
           "\t\t\tVersion: 101\n"
           "\t\t\tName: \"\"\n"
           "\t\t\tMappingInformationType: \"ByVertice\"\n"
           "\t\t\tReferenceInformationType: \"Direct\"\n"
        << "\t\t\tNormals: *" << vectorCount << " {\n"
        << "\t\t\t\ta: ";
    putVectorLine(out, mesh, [](const Vertex& v) -> const Vec3& { return v.normal; });
    out << "\n\t\t\t}\n"
           "\t\t}\n"
           "\t\tLayerElementMaterial: 0 {\n"
           "\t\t\tVersion: 101\n"
           "\t\t\tName: \"\"\n"
           "\t\t\tMappingInformationType: \"AllSame\"\n"
           "\t\t\tReferenceInformationType: \"IndexToDirect\"\n"
           "\t\t\tMaterials: *1 {\n"
           "\t\t\t\ta: 0\n"
           "\t\t\t}\n"
           "\t\t}\n"
           "\t\tLayer: 0 {\n"
           "\t\t\tVersion: 100\n"
           "\t\t\tLayerElement:  {\n"
           "\t\t\t\tType: \"LayerElementNormal\"\n"
           "\t\t\t\tTypedIndex: 0\n"
           "\t\t\t}\n"
           "\t\t\tLayerElement:  {\n"
           "\t\t\t\tType: \"LayerElementMaterial\"\n"
           "\t\t\t\tTypedIndex: 0\n"
           "\t\t\t}\n"
           "\t\t}\n"
           "\t}\n"
        << "\tMaterial: " << kMaterialId << ", \"Material::DefaultMaterial\", \"\" {\n"
        << "\t\tVersion: 102\n"
           "\t\tShadingModel: \"phong\"\n"
           "\t\tMultiLayer: 0\n"
           "\t\tProperties70:  {\n"
           "\t\t\tP: \"Diffuse\", \"Color\", \"\", \"A\",0.8,0.8,0.8\n"
           "\t\t\tP: \"DiffuseColor\", \"Color\", \"\", \"A\",0.8,0.8,0.8\n"
           "\t\t\tP: \"Emissive\", \"Color\", \"\", \"A\",0,0,0\n"
           "\t\t\tP: \"Ambient\", \"Color\", \"\", \"A\",0.2,0.2,0.2\n"
           "\t\t\tP: \"Specular\", \"Color\", \"\", \"A\",0.2,0.2,0.2\n"
           "\t\t\tP: \"Shininess\", \"double\", \"Number\", \"\",20\n"
           "\t\t\tP: \"Opacity\", \"double\", \"Number\", \"\",1.0\n"
           "\t\t\tP: \"Reflectivity\", \"double\", \"Number\", \"\",0\n"
           "\t\t}\n"
           "\t}\n";
}

void putAnimationData(OutputBuffer& out, const VertexAnimator& animator)
{
    // The local range and the reference range both run from 0 to the same saturated stop time.
    const int64_t stop = FBXExporter::stopTime(animator.duration);
    out << "\tAnimationStack: " << kAnimationStackId << ", \"AnimStack::Take 001\", \"\" {\n"
        << "\t\tProperties70:  {\n"
           "\t\t\tP: \"LocalStart\", \"KTime\", \"Time\", \"\",0\n"
        << "\t\t\tP: \"LocalStop\", \"KTime\", \"Time\", \"\"," << stop << '\n'
        << "\t\t\tP: \"ReferenceStart\", \"KTime\", \"Time\", \"\",0\n"
        << "\t\t\tP: \"ReferenceStop\", \"KTime\", \"Time\", \"\"," << stop << '\n'
        << "\t\t}\n"
           "\t}\n";
}

void putConnections(OutputBuffer& out, bool animated)
{
    // The leading brace closes the Objects section that putHeader opened, so this must be the last
    // call. Each C line links a child id to its parent; the model's parent, 0, is the root node
    // named in the document.
    out << "}\n"
           "\n"
           "Connections:  {\n"
           "\t;Model::Mesh, Model::RootNode\n"
        << "\tC: \"OO\"," << kModelId << ",0\n"
        << "\t\n"
           "\t;Geometry::, Model::Mesh\n"
        << "\tC: \"OO\"," << kGeometryId << ',' << kModelId << '\n'
        << "\t\n"
           "\t;Material::DefaultMaterial, Model::Mesh\n"
        << "\tC: \"OO\"," << kMaterialId << ',' << kModelId << '\n';
    // Only the animated export writes an AnimationStack object, so only it gets this link.
    if (animated)
        out << "\t\n"
               "\t;AnimationStack::Take 001, Model::Mesh\n"
            << "\tC: \"OO\"," << kAnimationStackId << ',' << kModelId << '\n';
    out << "}\n";
}

} // namespace

int64_t FBXExporter::stopTime(float duration)
{
    // One second is 46186158000 units, held as a float.
    const float units = 46186158000.0f * duration;
    // 2^63 is exactly representable as a float, so the comparisons below are exact. Converting a
    // float outside the int64 range is undefined behaviour, which is why the value is clamped
    // before the cast.
    constexpr float kLimit = 9223372036854775808.0f; // 2^63
    // NaN fails every comparison, so it must be caught first; infinities fall into the two
    // saturating branches. Example: a duration of 2 gives about 9.24e10 units, while a duration of
    // 1e9 gives about 4.6e19, which is above 2^63 and so returns the int64 maximum.
    if (std::isnan(units))
        return 0;
    if (units >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (units < -kLimit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(units);
}

bool FBXExporter::exportMesh(const std::string& path, const Mesh& mesh)
{
    // Read once, before any writing starts, so the whole header carries a single instant.
    const std::time_t now = std::time(nullptr);
    // The lambda fills writeFile's buffer, and the result is writeFile's success; on failure the
    // reason is left for lastFailure.
    return writeFile(path, [&](OutputBuffer& out) {
        putHeader(out, now);
        putMeshData(out, mesh);
        putConnections(out, false);
    });
}

bool FBXExporter::exportAnimatedMesh(const std::string& path, const Mesh& mesh, const VertexAnimator& animator)
{
    const std::time_t now = std::time(nullptr);
    return writeFile(path, [&](OutputBuffer& out) {
        putHeader(out, now);
        putMeshData(out, mesh);
        // The stack goes after the mesh objects and before putConnections, which closes Objects
        // and adds the link to the stack.
        putAnimationData(out, animator);
        putConnections(out, true);
    });
}

std::string FBXExporter::lastFailure()
{
    return lastSaveFailure();
}

void FBXExporter::writeHeader(std::ostream& out)
{
    writeHeader(out, std::time(nullptr));
}

void FBXExporter::writeHeader(std::ostream& out, std::time_t now)
{
    // Wraps the caller's stream and uses the same put function as the file export, so for the same
    // now the text matches a file's header.
    OutputBuffer buffer(out);
    putHeader(buffer, now);
}

void FBXExporter::writeMeshData(std::ostream& out, const Mesh& mesh)
{
    OutputBuffer buffer(out);
    putMeshData(buffer, mesh);
}

void FBXExporter::writeAnimationData(std::ostream& out, const VertexAnimator& animator)
{
    OutputBuffer buffer(out);
    putAnimationData(buffer, animator);
}
