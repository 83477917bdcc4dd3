#include "algorithms/AlgorithmLibrary.h"

#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"
#include "optimization/CMAESOptimizer.h"
#include "optimization/NSGAIIOptimizer.h"
#include "optimization/RBFOptimizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Each of these runs one optimiser on a small objective of its own and uses
// the vector it returns as weights of a harmonic ripple of a sphere along
// its normals. The optimisers seed themselves, so every call differs.

using conventions::count;
namespace limits = conventions::limits;

namespace {

// The sphere every optimiser demonstration ripples.
Mesh baseSphere()
{
    return MeshGenerator::createSphere(2.0f, 16, 16);
}

// Moves every vertex along its computed normal by displacement(p, θ) · scale
// · then, θ = atan2(z, x), then recomputes the normals.
template <class Displacement>
Mesh ripple(const Mesh& base, float scale, float then, Displacement displacement)
{
    Mesh mesh = base;
    mesh.computeNormals();
    for (Vertex& v : mesh.vertices) {
        const Vec3& p = v.position;
        const float theta = std::atan2(p.z, p.x);
        const float d = displacement(p, theta);
        v.position = v.normal * d * scale * then + v.position;
    }
    mesh.computeNormals();
    return mesh;
}

// The first min(|w|, limit) terms of a weighted series: the sum is kept in
// float, each term added to it in double.
template <class Term>
float series(const std::vector<double>& w, size_t limit, Term term)
{
    float sum = 0.0f;
    const size_t n = std::min(w.size(), limit);
    for (size_t k = 1; k <= n; ++k)
        sum = static_cast<float>(static_cast<double>(sum) + term(static_cast<float>(k), w[k - 1]));
    return sum;
}

// Negative counts would size the optimisers' populations past memory; the
// ranges never pass them, treat them as empty.
int nonNegative(int n)
{
    return std::max(n, 0);
}

} // namespace

// Sphere rippled by eight weights that an evolution strategy pulls toward a target:
// p0 Generations (truncated), p1 Population (truncated, offspring per generation), p2 Target.
Mesh AlgorithmLibrary::generateModCMAESOptimize(const ParameterList& params)
{
    const Mesh base = baseSphere();

    CMAESOptimizer optimizer(8, 0.3);
    optimizer.lambda = nonNegative(count(params, 1, limits::kPopulation));
    const float target = params[2].value;
    const auto objective = [target](const std::vector<double>& x) {
        const auto T = static_cast<double>(target);
        double f = 0.0;
        for (double xi : x)
            f += (xi - T) * (xi - T);
        return f;
    };
    const std::vector<double> w = optimizer.optimize(objective, count(params, 0, limits::kPasses));

    return ripple(base, 0.3f, 1.0f, [&w](const Vec3& p, float theta) {
        const float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Rounding can put |y| a hair above r; acos would then be NaN.
        const float phi = std::acos(std::clamp(p.y / r, -1.0f, 1.0f));
        return series(w, 8, [&](float k, double wk) {
            return static_cast<double>(std::sin(theta * k)) * wk * static_cast<double>(std::cos(k * phi));
        });
    });
}

// Sphere rippled by six weights from a two-objective search:
// p0 Generations (truncated), p1 Population (truncated), p2 Complexity.
Mesh AlgorithmLibrary::generateModNSGAIIOptimize(const ParameterList& params)
{
    const Mesh base = baseSphere();

    NSGAIIOptimizer optimizer(6, 2);
    optimizer.populationSize = nonNegative(count(params, 1, limits::kPopulation));
    const float complexity = params[2].value;
    const auto objectives = [complexity](const std::vector<double>& x) {
        const double t = static_cast<double>(complexity) * 0.2;
        double spread = 0.0, size = 0.0;
        for (double xi : x) {
            spread += std::fabs(xi - t);
            size += xi * xi;
        }
        return std::vector<double>{spread, -size};
    };
    const std::vector<NSGAIIOptimizer::Individual> population =
        optimizer.optimize(objectives, count(params, 0, limits::kPasses));
    const std::vector<double> w = population.empty() ? std::vector<double>(6, 1.0) : population.front().variables;

    return ripple(base, 0.4f, 1.0f, [&w](const Vec3& p, float theta) {
        const float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const float phi = std::acos(p.y / (r + 0.001f));
        return series(w, 6, [&](float k, double wk) {
            return static_cast<double>(std::cos(theta * k)) * wk * static_cast<double>(std::sin(k * phi));
        });
    });
}

// Sphere rippled by six weights from a random search within ±2:
// p0 Evaluations (truncated), p1 Smoothness.
Mesh AlgorithmLibrary::generateModRBFOptimize(const ParameterList& params)
{
    const Mesh base = baseSphere();

    RBFOptimizer optimizer(6);
    optimizer.setBounds(std::vector<double>(6, -2.0), std::vector<double>(6, 2.0));
    const float smoothness = params[1].value;
    const auto objective = [smoothness](const std::vector<double>& x) {
        const auto S = static_cast<double>(smoothness);
        double squares = 0.0;
        for (double xi : x)
            squares += xi * xi;
        double neighbours = 0.0;
        for (size_t i = 1; i < x.size(); ++i)
            neighbours += std::fabs(x[i - 1] * x[i]);
        return squares / S + 0.5 * neighbours;
    };
    const std::vector<double> w = optimizer.optimize(objective, count(params, 0, limits::kPasses));

    return ripple(base, smoothness, 0.5f, [&w](const Vec3& p, float theta) {
        const float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const float g = std::exp(-r * r * 0.5f);
        return series(w, 6, [&](float k, double wk) {
            return static_cast<double>(g) * wk * static_cast<double>(std::cos(k * theta));
        });
    });
}
