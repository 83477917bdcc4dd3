#pragma once

#include "geometry/Mesh.h"

#include <initializer_list>

// Composite builders: the parts appended in this order into a new mesh, then
// normals that follow the parts' winding.
inline Mesh joinParts(std::initializer_list<const Mesh*> parts)
{
    Mesh mesh;
    for (const Mesh* part : parts)
        mesh.merge(*part);
    mesh.computeNormals();
    return mesh;
}
