#pragma once

#include "export/VertexAnimator.h"
#include "geometry/Mesh.h"

#include <ctime>
#include <iosfwd>
#include <string>

// ASCII FBX 7.4: one model, its geometry with per-vertex normals and one
// material; the animated form adds an animation stack as long as the
// animator's duration. Numbers are fixed with six decimals.
class FBXExporter {
public:
    // False when the file cannot be opened or written; a failed write leaves
    // any previous file at the path untouched.
    static bool exportMesh(const std::string& path, const Mesh& mesh);
    static bool exportAnimatedMesh(const std::string& path, const Mesh& mesh, const VertexAnimator& animator);
    // Why the last of them that returned false failed, in the system's words
    // ("Permission denied"); empty after a success.
    static std::string lastFailure();

    // Up to and including the line that opens the objects section, stamped
    // with the local time now, or with `now` (the epoch when it has no local
    // calendar time).
    static void writeHeader(std::ostream& out);
    static void writeHeader(std::ostream& out, std::time_t now);
    static void writeMeshData(std::ostream& out, const Mesh& mesh);
    static void writeAnimationData(std::ostream& out, const VertexAnimator& animator);

    // The animation length in FBX time units, saturated to the 64-bit range.
    static int64_t stopTime(float duration);
};
