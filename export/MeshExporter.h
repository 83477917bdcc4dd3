#pragma once

#include "geometry/Mesh.h"

#include <string>

// Writes one mesh to one file in the format its extension names. Every writer
// returns false when the file cannot be opened or written; a failed write
// leaves any previous file at the path untouched.
class MeshExporter {
public:
    // Lowers A–Z only; every other byte, UTF-8 included, stays as it is.
    static std::string toLower(const std::string& text);
    // Everything after the last '.' of the whole path, lower-cased; empty when
    // there is no '.'. A '.' in a folder name counts.
    static std::string getFileExtension(const std::string& path);

    // obj, stl, ply, json, x3d, wrl, dxf, 3ds; false for any other extension
    // (fbx included: that writer is FBXExporter) without touching any file.
    static bool exportMesh(const std::string& path, const Mesh& mesh);

    static bool exportOBJ(const std::string& path, const Mesh& mesh);
    static bool exportSTL(const std::string& path, const Mesh& mesh);
    static bool exportPLY(const std::string& path, const Mesh& mesh);
    static bool exportJSON(const std::string& path, const Mesh& mesh);
    static bool exportX3D(const std::string& path, const Mesh& mesh);
    static bool exportWRL(const std::string& path, const Mesh& mesh);
    static bool exportDXF(const std::string& path, const Mesh& mesh);
    // Binary; false for more than 65535 vertices or triangles, which its
    // 16-bit counts cannot hold.
    static bool export3DS(const std::string& path, const Mesh& mesh);

    // Why the last writer that returned false failed, here or in FBXExporter:
    // the system's reason ("Permission denied", "No space left on device"),
    // or the writer's own when no file was at fault. Empty after a success.
    static std::string lastFailure();
};
