#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/EvolutionaryShape.h"
#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"
#include "geometry/Parts.h"
#include "geometry/PatternGenerator.h"
#include "optimization/CPPNHyperNEAT.h"
#include "optimization/NeuralNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// Computational designs: a smoothed random field, a 3D cellular automaton,
// Voronoi and Delaunay constructions, a noise terrain and three network
// surfaces.

using namespace conventions;

namespace {

// Vertices and triangles of one closed column over a cell, floor first.
void appendColumn(Mesh& mesh, float x0, float z0, float x1, float z1, float height)
{
    const auto b = static_cast<uint32_t>(mesh.vertices.size());
    const Vec3 corners[8] = {
        {x0, 0.0f, z0},   {x1, 0.0f, z0},   {x1, 0.0f, z1},   {x0, 0.0f, z1},
        {x0, height, z0}, {x1, height, z0}, {x1, height, z1}, {x0, height, z1},
    };
    for (const Vec3& p : corners)
        mesh.vertices.emplace_back(p);
    const uint32_t faces[12][3] = {
        {0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7},
    };
    for (const auto& f : faces)
        mesh.triangles.push_back({b + f[0], b + f[1], b + f[2]});
}

// Sum of the points' distances to their centroid; 0 without points.
float spread(const std::vector<Vec3>& points)
{
    if (points.empty())
        return 0.0f;
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    for (const Vec3& p : points) {
        sx += p.x;
        sy += p.y;
        sz += p.z;
    }
    const float inv = 1.0f / static_cast<float>(points.size());
    const Vec3 centre(sx * inv, sy * inv, sz * inv);
    float total = 0.0f;
    for (const Vec3& p : points)
        total += (p - centre).length();
    return total;
}

} // namespace

// Random heights smoothed ten times (not a reaction-diffusion simulation).
// p0 Grid Size (truncated); p1..p4 are not read.
Mesh AlgorithmLibrary::generateReactionDiffusion(const std::vector<AlgorithmParameter>& params)
{
    const int N = std::max(count(params, 0, limits::kSegments), 0);
    const auto n = static_cast<size_t>(N);
    std::vector<std::vector<float>> grid(n, std::vector<float>(n, 0.0f));

    std::mt19937 g = freshTwister();
    for (auto& row : grid)
        for (float& cell : row)
            cell = unitFloat(g);

    // Each pass reads the grid as it stood before it; the border keeps its values.
    for (int pass = 0; pass < 10; ++pass) {
        std::vector<std::vector<float>> next = grid;
        for (size_t r = 1; r + 1 < n; ++r) {
            for (size_t c = 1; c + 1 < n; ++c) {
                const float around = grid[r - 1][c] + grid[r + 1][c] + grid[r][c - 1] + grid[r][c + 1];
                next[r][c] = around * 0.25f * 0.5f + 0.5f * grid[r][c];
            }
        }
        grid = std::move(next);
    }

    Mesh mesh;
    // vertices
    const float half = static_cast<float>(N) * 0.5f;
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            mesh.vertices.emplace_back(
                Vec3(static_cast<float>(r) - half, 2.0f * grid[r][c], static_cast<float>(c) - half));
    // indices
    appendGridTriangles(mesh, N - 1, N - 1);
    mesh.computeNormals();
    return mesh;
}

// Live cells of a 3D automaton grown from a random ball, one cube each.
// p0 Grid Size (truncated, kept within 4..32), p1 Generations, p2 Birth Rule,
// p3 Survival Rule (all truncated).
Mesh AlgorithmLibrary::generateCellularAutomata(const std::vector<AlgorithmParameter>& params)
{
    const int N = std::clamp(count(params, 0), 4, 32);
    const int G = count(params, 1, limits::kAutomatonGenerations);
    const int B = count(params, 2);
    const int S = count(params, 3);
    const int h = N / 2;
    const int R = N / 4;

    using Grid = std::vector<std::vector<std::vector<bool>>>;
    const auto n = static_cast<size_t>(N);
    Grid grid(n, std::vector<std::vector<bool>>(n, std::vector<bool>(n, false)));

    // Only cells inside the ball draw.
    std::mt19937 g = fixedTwister();
    for (int x = -h; x <= N - h - 1; ++x)
        for (int y = -h; y <= N - h - 1; ++y)
            for (int z = -h; z <= N - h - 1; ++z)
                if (x * x + y * y + z * z < R * R)
                    grid[static_cast<size_t>(x + h)][static_cast<size_t>(y + h)][static_cast<size_t>(z + h)] =
                        unitFloat(g) > 0.5f;

    for (int generation = 0; generation < G; ++generation) {
        Grid next = grid;
        for (size_t x = 1; x + 1 < n; ++x) {
            for (size_t y = 1; y + 1 < n; ++y) {
                for (size_t z = 1; z + 1 < n; ++z) {
                    int alive = 0;
                    for (size_t dx = x - 1; dx <= x + 1; ++dx)
                        for (size_t dy = y - 1; dy <= y + 1; ++dy)
                            for (size_t dz = z - 1; dz <= z + 1; ++dz)
                                if ((dx != x || dy != y || dz != z) && grid[dx][dy][dz])
                                    ++alive;
                    next[x][y][z] = grid[x][y][z] ? (S <= alive && alive <= S + 3) : alive == B;
                }
            }
        }
        grid = std::move(next);
    }

    Mesh mesh;
    const auto fh = static_cast<float>(h);
    const Mesh cube = MeshGenerator::createCube(0.9f);
    for (size_t x = 0; x < n; ++x) {
        for (size_t y = 0; y < n; ++y) {
            for (size_t z = 0; z < n; ++z) {
                if (!grid[x][y][z])
                    continue;
                const Vec3 offset(static_cast<float>(x) - fh, static_cast<float>(y) - fh, static_cast<float>(z) - fh);
                appendMovedWithFreshNormals(mesh, cube, offset);
            }
        }
    }
    mesh.computeNormals();
    return mesh;
}

// 50 x 50 columns whose height falls off with the distance to the nearest seed.
// p0 Point Count (truncated, at least 3), p1 Size, p2 Height
Mesh AlgorithmLibrary::generateCompVoronoiSurface(const std::vector<AlgorithmParameter>& params)
{
    const int n = std::max(count(params, 0, limits::kSites), 3);
    const float S = params[1].value;
    const float H = params[2].value;
    const float half = S * 0.5f;
    const float cell = S / 50.0f;

    // Each seed draws its z first, then its x.
    std::mt19937 g = fixedTwister();
    std::vector<Vec3> seeds;
    for (int k = 0; k < n; ++k) {
        const float z = uniformFloat(g, -half, half);
        const float x = uniformFloat(g, -half, half);
        seeds.emplace_back(x, 0.0f, z);
    }

    Mesh mesh;
    mesh.vertices.reserve(50 * 50 * 8);
    mesh.triangles.reserve(50 * 50 * 12);
    for (int i = 0; i < 50; ++i) {
        for (int j = 0; j < 50; ++j) {
            const float x0 = static_cast<float>(i) * cell - half;
            const float z0 = static_cast<float>(j) * cell - half;
            const float x1 = cell + x0;
            const float z1 = cell + z0;
            float d = 0.0f;
            for (size_t k = 0; k < seeds.size(); ++k) {
                const Vec3& s = seeds[k];
                const float dx = x0 - s.x, dy = 0.0f - s.y, dz = z0 - s.z;
                const float dk = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (k == 0 || dk < d)
                    d = dk;
            }
            float height = (1.0f - d / half) * H;
            // Also catches the 0/0 of a zero size, which would be NaN.
            if (!(height >= 0.0f))
                height = 0.0f;
            appendColumn(mesh, x0, z0, x1, z1, height);
        }
    }
    mesh.computeNormals();
    return mesh;
}

// Bowyer-Watson over random points in XY with a small random Z, from the C
// library's generator (its sequence runs on across calls).
// p0 Point Count (truncated, at least 3), p1 Size
Mesh AlgorithmLibrary::generateCompDelaunaySurface(const std::vector<AlgorithmParameter>& params)
{
    struct Triangle {
        int32_t i0, i1, i2;
    };
    struct Edge {
        int32_t a, b;
    };

    const int n = std::max(count(params, 0, limits::kSites), 3);
    const float S = params[1].value;

    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(n) + 3);
    const float twoS = S + S;
    points.emplace_back(-twoS, -twoS, 0.0f);
    points.emplace_back(twoS, -twoS, 0.0f);
    points.emplace_back(0.0f, twoS * 1.5f, 0.0f);
    for (int k = 0; k < n; ++k) {
        const float x = (crandUnit() - 0.5f) * S;
        const float y = (crandUnit() - 0.5f) * S;
        const float z = (crandUnit() - 0.5f) * S * 0.3f;
        points.emplace_back(x, y, z);
    }

    std::vector<Triangle> triangles = {{0, 1, 2}};
    std::vector<Edge> boundary;
    // Edges shared by two removed triangles cancel.
    auto addEdge = [&boundary](int32_t a, int32_t b) {
        for (size_t e = 0; e < boundary.size(); ++e) {
            if ((boundary[e].a == a && boundary[e].b == b) || (boundary[e].a == b && boundary[e].b == a)) {
                boundary.erase(boundary.begin() + static_cast<std::ptrdiff_t>(e));
                return;
            }
        }
        boundary.push_back({a, b});
    };

    for (int32_t v = 3; v < static_cast<int32_t>(points.size()); ++v) {
        const Vec3& P = points[static_cast<size_t>(v)];
        for (size_t t = triangles.size(); t-- > 0;) {
            const Triangle tri = triangles[t];
            const Vec3& pa = points[static_cast<size_t>(tri.i0)];
            const Vec3& pb = points[static_cast<size_t>(tri.i1)];
            const Vec3& pc = points[static_cast<size_t>(tri.i2)];
            const float ax = pa.x - P.x, ay = pa.y - P.y;
            const float bx = pb.x - P.x, by = pb.y - P.y;
            const float cx = pc.x - P.x, cy = pc.y - P.y;
            const float aa = ax * ax + ay * ay;
            const float bb = bx * bx + by * by;
            const float cc = cx * cx + cy * cy;
            const float inCircle = aa * (bx * cy - by * cx) - bb * (ax * cy - ay * cx) + cc * (ax * by - ay * bx);
            if (inCircle > 0.0f) {
                addEdge(tri.i0, tri.i1);
                addEdge(tri.i1, tri.i2);
                addEdge(tri.i2, tri.i0);
                triangles.erase(triangles.begin() + static_cast<std::ptrdiff_t>(t));
            }
        }
        for (const Edge& e : boundary)
            triangles.push_back({e.a, e.b, v});
        boundary.clear();
    }

    Mesh mesh;
    for (size_t k = 3; k < points.size(); ++k)
        mesh.vertices.emplace_back(points[k]);
    // Triangles touching the bounding triangle are dropped.
    for (const Triangle& t : triangles)
        if (t.i0 >= 3 && t.i1 >= 3 && t.i2 >= 3)
            mesh.triangles.push_back({static_cast<uint32_t>(t.i0 - 3), static_cast<uint32_t>(t.i1 - 3),
                                      static_cast<uint32_t>(t.i2 - 3)});
    mesh.computeNormals();
    return mesh;
}

// p0 Point Count (truncated), p1 Size, p2 Cell Height
Mesh AlgorithmLibrary::generateCompVoronoiDiagram(const std::vector<AlgorithmParameter>& params)
{
    return PatternGenerator::createVoronoi2D(count(params, 0, limits::kSites), params[1].value, params[2].value);
}

// p0 Point Count (truncated), p1 Size
Mesh AlgorithmLibrary::generateCompDelaunayTriangulation(const std::vector<AlgorithmParameter>& params)
{
    return PatternGenerator::createDelaunayTriangulation(count(params, 0, limits::kSites), params[1].value);
}

// p0 Resolution (truncated), p1 Scale, p2 Height
Mesh AlgorithmLibrary::generateCompPerlinNoiseSurface(const std::vector<AlgorithmParameter>& params)
{
    return PatternGenerator::createPerlinNoiseSurface(count(params, 0, limits::kSegments), params[1].value,
                                                      params[2].value);
}

// An n x n grid displaced by a random tanh network of (x, y, r).
// p0 Resolution (truncated), p1 Scale
Mesh AlgorithmLibrary::generateCompNeuralNetwork(const std::vector<AlgorithmParameter>& params)
{
    const int n = count(params, 0, limits::kSegments);
    const float scale = params[1].value;
    NeuralNetwork network({3, 20, 20, 3});
    network.activation = [](double x) { return std::tanh(x); };

    Mesh mesh;
    if (n > 0) {
        // The float nearest 0.3, widened: the horizontal shift scale.
        const double c = static_cast<double>(0.3f);
        const double s = static_cast<double>(scale);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const float qi = static_cast<float>(i) / static_cast<float>(n);
                const float qj = static_cast<float>(j) / static_cast<float>(n);
                const float x = (qi + qi) - 1.0f;
                const float y = (qj + qj) - 1.0f;
                const float r = std::sqrt(y * y + x * x);
                const std::vector<double> o = network.forward({x, y, r});

                Vertex v;
                v.position = Vec3(static_cast<float>(static_cast<double>(x * 10.0f * 0.5f) + o[0] * s * c),
                                  static_cast<float>(s * o[1]),
                                  static_cast<float>(static_cast<double>(y * 10.0f * 0.5f) + o[2] * s * c));
                v.normal = Vec3(0.0f, 1.0f, 0.0f);
                v.color = Vec3(static_cast<float>((o[0] + 1.0) * 0.5), static_cast<float>((o[1] + 1.0) * 0.5),
                               static_cast<float>((o[2] + 1.0) * 0.5));
                v.uv[0] = x;
                v.uv[1] = y;
                mesh.vertices.push_back(v);
            }
        }
        gridTrianglesB(mesh, n);
    }
    mesh.computeNormals();
    return mesh;
}

// A fresh pattern network sampled over a grid.
// p0 Resolution (truncated)
Mesh AlgorithmLibrary::generateCompCPPNHyperNEAT(const std::vector<AlgorithmParameter>& params)
{
    return CPPNHyperNEAT(4, 3).generateMesh(count(params, 0, limits::kSegments));
}

Mesh evolutionaryshape::evolve(int generations, int population, float complexity, const SeedSource& nextSeed)
{
    const int P = population;
    // Without an individual there is no shape to return.
    if (P < 1)
        return Mesh();
    const auto size = static_cast<size_t>(P);
    auto newNetwork = [&nextSeed] { return CPPNHyperNEAT(4, 3, nextSeed()); };

    std::vector<CPPNHyperNEAT> networks;
    networks.reserve(size);
    for (size_t k = 0; k < size; ++k)
        networks.push_back(newNetwork());

    // A network's score never changes, so only the new ones are scored; the
    // grid's inputs are the same for every network.
    const CPPNHyperNEAT::GridInputs trialGrid = CPPNHyperNEAT::gridInputs(toInt(complexity + complexity) + 8);
    std::vector<float> score(size);
    size_t unscored = 0; // networks from here on have no score yet
    std::vector<Vec3> points;
    CPPNHyperNEAT::GridWork work;
    std::vector<std::pair<float, int>> ranking;
    std::vector<CPPNHyperNEAT> ranked;
    std::vector<float> rankedScore;
    for (int generation = 0; generation < generations; ++generation) {
        for (size_t k = unscored; k < size; ++k) {
            networks[k].gridPositions(trialGrid, points, work);
            score[k] = spread(points);
        }
        ranking.clear();
        for (size_t k = 0; k < size; ++k)
            ranking.emplace_back(score[k], static_cast<int>(k));
        std::stable_sort(ranking.begin(), ranking.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });

        ranked.clear();
        rankedScore.clear();
        for (const auto& entry : ranking) {
            ranked.push_back(std::move(networks[static_cast<size_t>(entry.second)]));
            rankedScore.push_back(entry.first);
        }
        std::swap(networks, ranked);
        std::swap(score, rankedScore);

        unscored = size / 2;
        for (size_t k = unscored; k < size; ++k)
            networks[k] = newNetwork();
    }
    return networks.front().generateMesh(toInt(complexity + complexity) + 12);
}

// Pattern networks selected for the widest spread of their vertices; the
// worse half is replaced by new networks each generation.
// p0 Generations, p1 Population (both truncated), p2 Complexity
Mesh AlgorithmLibrary::generateCompEvolutionaryShape(const std::vector<AlgorithmParameter>& params)
{
    const int G = count(params, 0, limits::kEvolutionGenerations);
    const int P = count(params, 1, limits::kEvolutionPopulation);
    // Twice Complexity is the networks' grid resolution: it saturates like a count.
    const float most = static_cast<float>(limits::kEvolutionComplexity) * 0.5f;
    const float C = std::clamp(params[2].value, -most, most);
    // Every network seeds its weights from the random device.
    return evolutionaryshape::evolve(G, P, C, [] { return std::random_device{}(); });
}
