/*
 * Runs a simple evolutionary search over P CPPNHyperNEAT networks, each built from a seed drawn
 * from nextSeed. In every generation, forward evaluates each network on an n by n grid inside
 * cppnMesh, and spread scores the resulting trial mesh. The population is then stably sorted best
 * first, and its lower half is replaced by new networks. The seeds are drawn in a fixed order: P
 * at the start, then P - P/2 in each generation. The best network after G generations is meshed
 * once more at a higher resolution.
 */
#pragma once

// Evolutionary Shape as first written, the reference for the faster search:
// every network scored again in every generation from a full trial mesh, each
// grid point through a forward pass that allocates its layers. Seeds come from
// the caller, one per network in creation order. Shared by tests and benchmarks.

#include "algorithms/conventions.h"
#include "geometry/Mesh.h"
#include "optimization/CPPNHyperNEAT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace literal {

// Each layer computes output j as activation(bias + dot product), and the dot product stops at the
// shorter of the weight row and the current input. layerSizes[l + 1] and biases[l][j] are indexed
// without any check. A fresh vector is allocated for every layer.
inline std::vector<double> forward(const NeuralNetwork& net, const std::vector<double>& input)
{
    std::vector<double> current = input;
    for (size_t l = 0; l < net.weights.size(); ++l) {
        std::vector<double> next(static_cast<size_t>(net.layerSizes[l + 1]), 0.0);
        for (size_t j = 0; j < next.size(); ++j) {
            const std::vector<double>& row = net.weights[l][j];
            double sum = net.biases[l][j];
            for (size_t k = 0; k < std::min(row.size(), current.size()); ++k)
                sum += current[k] * row[k];
            next[j] = net.activation(sum);
        }
        current = std::move(next);
    }
    return current;
}

// Grid coordinates run from -1 up to, but not including, 1 in steps of 2/n; for n = 2, x takes the
// values -1 and 0. The inputs are x, y, their angle and their radius. Any output the network does
// not produce is read as 0.
inline Mesh cppnMesh(const CPPNHyperNEAT& cppn, int n)
{
    Mesh mesh;
    if (n > 0) {
        // 0.2f is widened to double here, so c is the float's value rather than exactly 0.2.
        const double c = static_cast<double>(0.2f);
        const double nd = static_cast<double>(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double x = 2.0 * (static_cast<double>(i) / nd) - 1.0;
                const double y = 2.0 * (static_cast<double>(j) / nd) - 1.0;
                const std::vector<double> o = forward(cppn.network, {x, y, std::atan2(y, x), std::sqrt(x * x + y * y)});
                const double o0 = o.size() > 0 ? o[0] : 0.0;
                const double o1 = o.size() > 1 ? o[1] : 0.0;
                const double o2 = o.size() > 2 ? o[2] : 0.0;
                Vertex v;
                // 10 * 0.5 scales the grid to [-5, 5). Outputs o0 and o2 shift x and z by about o
                // * 1, and o1 sets the height.
                v.position = Vec3(static_cast<float>(x * 10.0 * 0.5 + o0 * 5.0 * c), static_cast<float>(o1 * 5.0),
                                  static_cast<float>(y * 10.0 * 0.5 + o2 * 5.0 * c));
                v.normal = Vec3(0.0f, 1.0f, 0.0f);
                v.color = Vec3(static_cast<float>((o0 + 1.0) * 0.5), static_cast<float>((o1 + 1.0) * 0.5),
                               static_cast<float>((o2 + 1.0) * 0.5));
                v.uv[0] = static_cast<float>(x);
                v.uv[1] = static_cast<float>(y);
                mesh.vertices.push_back(v);
            }
        }
        // Two triangles per grid square, with vertex index r * n + col. For n = 2 this gives the
        // triangles {0, 2, 3} and {0, 3, 1}.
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

// Returns the sum, not the mean, of the distances from the centroid, so a mesh with more vertices
// tends to score higher. An empty mesh scores 0.
inline float spread(const Mesh& mesh)
{
    if (mesh.vertices.empty())
        return 0.0f;
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    for (const Vertex& v : mesh.vertices) {
        sx += v.position.x;
        sy += v.position.y;
        sz += v.position.z;
    }
    const float inv = 1.0f / static_cast<float>(mesh.vertices.size());
    const Vec3 centre(sx * inv, sy * inv, sz * inv);
    float total = 0.0f;
    for (const Vertex& v : mesh.vertices)
        total += (v.position - centre).length();
    return total;
}

inline Mesh evolutionaryShape(int G, int P, float C, const std::function<std::uint32_t()>& nextSeed)
{
    // With no networks, no seeds are drawn.
    if (P < 1)
        return Mesh();
    const int trialResolution = conventions::toInt(C + C) + 8;
    std::vector<CPPNHyperNEAT> population;
    for (int k = 0; k < P; ++k)
        population.emplace_back(4, 3, nextSeed());

    for (int generation = 0; generation < G; ++generation) {
        std::vector<std::pair<float, int>> ranking;
        for (int k = 0; k < P; ++k)
            ranking.emplace_back(spread(cppnMesh(population[static_cast<size_t>(k)], trialResolution)), k);
        // Sorting is descending by spread. Stability keeps the earlier-ranked network first when
        // two scores tie.
        std::stable_sort(ranking.begin(), ranking.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });

        std::vector<CPPNHyperNEAT> ranked;
        for (const auto& entry : ranking)
            ranked.push_back(std::move(population[static_cast<size_t>(entry.second)]));
        population = std::move(ranked);

        // The top P/2 networks survive. For P = 5, slots 2 to 4 are replaced, which draws 3 seeds
        // per generation.
        for (int k = P / 2; k < P; ++k)
            population[static_cast<size_t>(k)] = CPPNHyperNEAT(4, 3, nextSeed());
    }
    // With G = 0 this is the first network created.
    return cppnMesh(population.front(), conventions::toInt(C + C) + 12);
}

} // namespace literal
