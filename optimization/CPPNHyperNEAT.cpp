#include "optimization/CPPNHyperNEAT.h"

#include <cmath>

CPPNHyperNEAT::CPPNHyperNEAT(int inputs, int outputs)
    : network({inputs, 12, 12, outputs}), inputCount(inputs), outputCount(outputs)
{
    network.activation = [](double x) { return std::tanh(x); };
}

Mesh CPPNHyperNEAT::generateMesh(int resolution) const
{
    Mesh mesh;
    const int n = resolution;
    if (n > 0) {
        // The 32-bit float nearest 0.2, widened: the horizontal shift scale.
        const double c = static_cast<double>(0.2f);
        const double nd = static_cast<double>(n);
        mesh.vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double x = 2.0 * (static_cast<double>(i) / nd) - 1.0;
                const double y = 2.0 * (static_cast<double>(j) / nd) - 1.0;
                const std::vector<double> o =
                    network.forward({x, y, std::atan2(y, x), std::sqrt(x * x + y * y)});
                // A narrower network leaves the missing outputs at 0.
                const double o0 = o.size() > 0 ? o[0] : 0.0;
                const double o1 = o.size() > 1 ? o[1] : 0.0;
                const double o2 = o.size() > 2 ? o[2] : 0.0;

                Vertex v;
                v.position = Vec3(static_cast<float>(x * 10.0 * 0.5 + o0 * 5.0 * c),
                                  static_cast<float>(o1 * 5.0),
                                  static_cast<float>(y * 10.0 * 0.5 + o2 * 5.0 * c));
                v.normal = Vec3(0.0f, 1.0f, 0.0f);
                v.color = Vec3(static_cast<float>((o0 + 1.0) * 0.5), static_cast<float>((o1 + 1.0) * 0.5),
                               static_cast<float>((o2 + 1.0) * 0.5));
                v.uv[0] = static_cast<float>(x);
                v.uv[1] = static_cast<float>(y);
                mesh.vertices.push_back(v);
            }
        }
        for (int r = 0; r + 1 < n; ++r) {
            for (int col = 0; col + 1 < n; ++col) {
                const auto a = static_cast<uint32_t>(r * n + col);
                const auto un = static_cast<uint32_t>(n);
                mesh.triangles.push_back({a, a + un, a + un + 1});
                mesh.triangles.push_back({a, a + un + 1, a + 1});
            }
        }
    }
    mesh.computeNormals();
    return mesh;
}

double CPPNHyperNEAT::queryNetwork(double x, double y, double z) const
{
    const std::vector<double> o = network.forward({x, y, z, std::sqrt(x * x + y * y + z * z)});
    return o.empty() ? 0.0 : o[0];
}

void CPPNHyperNEAT::evolve(int /*generations*/) {}
