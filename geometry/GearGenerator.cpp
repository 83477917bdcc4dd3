/*
 * Builds gear outlines as bare rim vertices on circles in the plane at height y. The other
 * builders forward to createSpurGear or to a MeshGenerator cylinder.
 */
#include "geometry/GearGenerator.h"

#include "geometry/Angles.h"
#include "geometry/MeshGenerator.h"

#include <cmath>

Mesh GearGenerator::createSpurGear(int teeth, float module, float y, float)
{
    Mesh mesh;
    // Zero or fewer teeth return an empty mesh, which also keeps teeth out of the angle's divisor.
    if (teeth <= 0)
        return mesh;
    // Example with teeth 10 and module 2: pitch radius 10 and tip radius 12. Tooth 0 places points
    // at 0° to 13.5° on the tip circle and at 18° to 31.5° on the pitch circle, 4.5° apart.
    const float pitch = (static_cast<float>(teeth) * module) * 0.5f;
    const float tip = module + pitch;
    // vertices: the first half of each tooth's span on the tip circle, the rest on the pitch circle
    for (int t = 0; t < teeth; ++t) {
        for (int k = 0; k < 8; ++k) {
            const float step = static_cast<float>(k) * 0.125f + static_cast<float>(t);
            const auto angle = static_cast<float>(static_cast<double>(step) * angles::kTwoPi / static_cast<double>(teeth));
            const float r = k < 4 ? tip : pitch;
            mesh.vertices.emplace_back(Vec3(r * std::cos(angle), y, r * std::sin(angle)));
        }
    }
    mesh.computeNormals();
    return mesh;
}

Mesh GearGenerator::createBevelGear(int teeth, float module, float, float faceWidth)
{
    return createSpurGear(teeth, module, faceWidth, 20.0f);
}

Mesh GearGenerator::createPlanetaryGearSystem(int sunTeeth, int, int)
{
    return createSpurGear(sunTeeth, 1.0f, 0.5f, 20.0f);
}

Mesh GearGenerator::createWormGear(float, int, float diameter, float length)
{
    return MeshGenerator::createCylinder(diameter * 0.5f, length, 32);
}
