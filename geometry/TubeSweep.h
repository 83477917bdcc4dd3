#pragma once

// A tube of rings swept along a polyline; shared by the curve generators.
// Each caller picks its own variant: the choices change the output.

#include "geometry/Mesh.h"

#include <vector>

struct TubeSweep {
    bool closed = false;         // join the last ring back to the first
    int sides = 8;               // vertices per ring
    float radius = 0.05f;
    bool planar = false;         // up = (0,0,1) always, for curves in the XY plane
    float upSwitch = 0.9f;       // otherwise up = (1,0,0) once |t.y| >= upSwitch, else (0,1,0)
    bool normalise = true;       // test and frame with the unit direction
    bool skipShort = false;      // segments shorter than 0.001 make no ring
    bool normaliseBinormal = true;

    // Rings centred on each segment's first point, then computeNormals.
    Mesh sweep(const std::vector<Vec3>& curve) const;
};
