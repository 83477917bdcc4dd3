#pragma once

#include "geometry/Mesh.h"

// Gear builders. Static only: no state. The catalogue's gear algorithm
// builds its own gear; these stay simple outlines and stand-ins.
class GearGenerator {
public:
    GearGenerator() = delete;

    // Eight rim points per tooth at height y, four on the tip circle and four
    // on the pitch circle; no faces. The pressure angle is not used.
    static Mesh createSpurGear(int teeth, float module, float y, float pressureAngle);
    // The spur outline at height faceWidth; the cone angle is not used.
    static Mesh createBevelGear(int teeth, float module, float coneAngle, float faceWidth);
    // The sun's outline alone, module 1 at height 0.5.
    static Mesh createPlanetaryGearSystem(int sunTeeth, int planetTeeth, int planetCount);
    // A 32-sided cylinder of the given diameter and length.
    static Mesh createWormGear(float module, int starts, float diameter, float length);
};
