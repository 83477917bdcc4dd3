/*
 * Chooses an export writer from the path's extension, which is compared after lower-casing. When
 * no writer matches, it records a reason in lastSaveFailure instead of writing anything.
 */
#include "export/MeshExporter.h"

#include "export/WriteFile.h"

std::string MeshExporter::toLower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string MeshExporter::getFileExtension(const std::string& path)
{
    // Example: "scans/Model.OBJ" gives "obj", while "out.v2/model" gives "v2/model", which
    // exportMesh then treats as having no extension.
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    return toLower(path.substr(dot + 1));
}

bool MeshExporter::exportMesh(const std::string& path, const Mesh& mesh)
{
    const std::string ext = getFileExtension(path);
    if (ext == "obj")
        return exportOBJ(path, mesh);
    if (ext == "stl")
        return exportSTL(path, mesh);
    if (ext == "ply")
        return exportPLY(path, mesh);
    if (ext == "x3d")
        return exportX3D(path, mesh);
    if (ext == "wrl")
        return exportWRL(path, mesh);
    if (ext == "dxf")
        return exportDXF(path, mesh);
    if (ext == "3ds")
        return export3DS(path, mesh);
    if (ext == "json")
        return exportJSON(path, mesh);
    // A '/' after the last '.' means the dot lies in a folder's name: the
    // file's own name has no extension.
    const bool noExtension = ext.empty() || ext.find('/') != std::string::npos;
    // No writer runs on this path, so no file is created or touched; lastFailure returns this
    // text.
    lastSaveFailure() = noExtension ? "The name has no extension to choose the format by."
                                    : "No format is saved with the extension \"." + ext + "\".";
    return false;
}

std::string MeshExporter::lastFailure()
{
    return lastSaveFailure();
}
