/*
 * Tests CPPNHyperNEAT, which queries a network of layer sizes 4, 12, 12 and outputs at each point
 * of an n by n grid. The outputs become vertex offsets, heights and colours. routeInputs turns the
 * network into a pass-through so that exact outputs can be predicted and traced into each vertex
 * field. Meshes are also compared field by field with literal::cppnMesh, and gridPositions is
 * checked against the generated mesh at every lane width the processor supports.
 */
#include "optimization/CPPNHyperNEAT.h"

#include "literal/LiteralEvolutionaryShape.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Values = std::vector<double>;

// 0.2 rounded to float and widened back, because the expected positions below are computed in
// double with that exact value.
const double c = static_cast<double>(0.2f);

// Routes chosen inputs straight through to the outputs: identity activation,
// one-hot rows, zero biases. route[o] is the input that output o copies.
void routeInputs(NeuralNetwork& net, const std::vector<int>& route)
{
    net.activation = [](double x) { return x; };
    for (size_t l = 0; l < net.weights.size(); ++l) {
        for (size_t j = 0; j < net.weights[l].size(); ++j) {
            Values& row = net.weights[l][j];
            std::fill(row.begin(), row.end(), 0.0);
            // First matrix picks the routed input; later ones pass neuron j on.
            const size_t from = l == 0 ? (j < route.size() ? static_cast<size_t>(route[j]) : row.size()) : j;
            if (from < row.size())
                row[from] = 1.0;
        }
        std::fill(net.biases[l].begin(), net.biases[l].end(), 0.0);
    }
}

TEST(CPPNHyperNEAT, ConstructionBuildsATanhNetwork)
{
    const CPPNHyperNEAT cppn(4, 3);
    EXPECT_EQ(cppn.inputCount, 4);
    EXPECT_EQ(cppn.outputCount, 3);
    // Hidden layers are 12 wide for 4 inputs and 3 outputs.
    EXPECT_EQ(cppn.network.layerSizes, (std::vector<int>{4, 12, 12, 3}));
    EXPECT_DOUBLE_EQ(cppn.network.activation(0.7), std::tanh(0.7));
}

TEST(CPPNHyperNEAT, MeshSizes)
{
    const struct { int resolution; size_t vertices, triangles; } cases[] = {
        {-2, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 4, 2}, {3, 9, 8}, {8, 64, 98}, {32, 1024, 1922}};
    for (const auto& cs : cases) {
        const CPPNHyperNEAT cppn(4, 3);
        const Mesh mesh = cppn.generateMesh(cs.resolution);
        EXPECT_EQ(mesh.vertices.size(), cs.vertices) << "resolution " << cs.resolution;
        EXPECT_EQ(mesh.triangles.size(), cs.triangles) << "resolution " << cs.resolution;
        EXPECT_EQ(mesh.name, "Mesh");
        EXPECT_TRUE(meshchecks::wellFormed(mesh));
        // tanh outputs keep the grid within its box and the colours inside (0, 1).
        for (const Vertex& v : mesh.vertices) {
            for (float h : {v.position.x, v.position.z}) {
                EXPECT_GE(h, -6.0f);
                EXPECT_LE(h, 6.0f);
            }
            EXPECT_GE(v.position.y, -5.0f);
            EXPECT_LE(v.position.y, 5.0f);
            for (float ch : {v.color.x, v.color.y, v.color.z}) {
                EXPECT_GE(ch, 0.0f);
                EXPECT_LE(ch, 1.0f);
            }
            EXPECT_GE(v.uv[0], -1.0f);
            // uv[0] is the grid x = 2(i / n) - 1, so it reaches -1 but never 1; for n = 3 the
            // values are -1, -1/3 and 1/3.
            EXPECT_LT(v.uv[0], 1.0f);
        }
    }
}

TEST(CPPNHyperNEAT, TwoByTwoGridLayout)
{
    const Mesh mesh = CPPNHyperNEAT(4, 3).generateMesh(2);
    ASSERT_EQ(mesh.triangles.size(), 2u);
    // The grid cell of vertices 0, 1, 2, 3 splits along the diagonal from 0 to 3.
    EXPECT_EQ(mesh.triangles[0], (Triangle{0, 2, 3}));
    EXPECT_EQ(mesh.triangles[1], (Triangle{0, 3, 1}));
    // Vertex i*n + j carries uv (x_i, y_j) with x, y in {-1, 0}.
    const float uv[4][2] = {{-1, -1}, {-1, 0}, {0, -1}, {0, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices[i].uv[0], uv[i][0]);
        EXPECT_EQ(mesh.vertices[i].uv[1], uv[i][1]);
    }
}

TEST(CPPNHyperNEAT, VerticesFollowTheOutputs)
{
    // Output 0 <- atan2(y, x), output 1 <- radius, output 2 <- x.
    CPPNHyperNEAT cppn(4, 3);
    // Output 0 copies input 2, output 1 input 3 and output 2 input 0.
    routeInputs(cppn.network, {2, 3, 0});
    const Mesh mesh = cppn.generateMesh(1);
    ASSERT_EQ(mesh.vertices.size(), 1u);
    // Resolution 1 samples only x = y = -1, giving angle -3π/4 and radius √2.
    const double angle = std::atan2(-1.0, -1.0), radius = std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(angle, -3.0 * std::acos(-1.0) / 4.0);
    const Vertex& v = mesh.vertices[0];
    // x is the grid x times 10 * 0.5 plus output 0 times 5c, y is output 1 times 5, and z is the
    // grid y times 5 plus output 2 times 5c.
    EXPECT_EQ(v.position.x, static_cast<float>(-1.0 * 10.0 * 0.5 + angle * 5.0 * c));
    EXPECT_EQ(v.position.y, static_cast<float>(radius * 5.0));
    EXPECT_EQ(v.position.z, static_cast<float>(-1.0 * 10.0 * 0.5 + -1.0 * 5.0 * c));
    EXPECT_EQ(v.color.x, static_cast<float>((angle + 1.0) * 0.5));
    EXPECT_EQ(v.color.y, static_cast<float>((radius + 1.0) * 0.5));
    // Output 2 is the grid x of -1, so its colour channel is (-1 + 1) * 0.5 = 0.
    EXPECT_EQ(v.color.z, 0.0f);
    // A lone vertex has no face to take a normal from.
    EXPECT_EQ(v.normal, Vec3(0.0f, 0.0f, 0.0f));
}

TEST(CPPNHyperNEAT, MissingOutputsCountAsZero)
{
    // With 0, 1 or 2 outputs the later outputs read as 0, so z depends only on the grid y and
    // every missing colour is (0 + 1) * 0.5.
    for (int outputs : {0, 1, 2}) {
        CPPNHyperNEAT cppn(4, outputs);
        const Mesh mesh = cppn.generateMesh(3);
        ASSERT_EQ(mesh.vertices.size(), 9u) << outputs << " outputs";
        EXPECT_EQ(mesh.triangles.size(), 8u);
        EXPECT_TRUE(meshchecks::wellFormed(mesh));
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const Vertex& v = mesh.vertices[static_cast<size_t>(i * 3 + j)];
                const double y = 2.0 * (j / 3.0) - 1.0;
                EXPECT_EQ(v.position.z, static_cast<float>(y * 10.0 * 0.5));
                EXPECT_EQ(v.color.z, 0.5f);
                if (outputs < 2) {
                    EXPECT_EQ(v.position.y, 0.0f);
                    EXPECT_EQ(v.color.y, 0.5f);
                }
            }
        }
    }
}

TEST(CPPNHyperNEAT, MeshAndGridPositionsMatchTheLiteralSampling)
{
    // Grid positions take a quicker tanh where rounding to float hides the
    // difference; the cases below also force the library's tanh everywhere.
    const struct {
        const char* what;
        void (*change)(NeuralNetwork&);
    } networks[] = {
        {"as drawn", [](NeuralNetwork&) {}},
        {"outputs all 0: every point near a rounding boundary",
         [](NeuralNetwork& net) {
             // Zeroing the last matrix and its biases makes every output exactly the activation of
             // 0.
             for (Values& row : net.weights.back())
                 std::fill(row.begin(), row.end(), 0.0);
             std::fill(net.biases.back().begin(), net.biases.back().end(), 0.0);
         }},
        {"weights far beyond the drawn range",
         [](NeuralNetwork& net) {
             for (auto& matrix : net.weights)
                 for (Values& row : matrix)
                     for (double& w : row)
                         w *= 1e3;
         }},
        {"another activation", [](NeuralNetwork& net) { net.activation = &NeuralNetwork::sigmoid; }},
    };
    for (const auto& network : networks) {
        for (const int outputs : {3, 2}) {
            for (const int n : {1, 2, 9, 32}) {
                SCOPED_TRACE(std::string(network.what) + ", " + std::to_string(outputs) + " outputs, resolution " +
                             std::to_string(n));
                // The seed changes with the resolution, so each case draws different weights.
                CPPNHyperNEAT cppn(4, outputs, 555u + static_cast<unsigned>(n));
                network.change(cppn.network);
                const Mesh mesh = cppn.generateMesh(n);
                EXPECT_TRUE(meshchecks::sameMesh(mesh, literal::cppnMesh(cppn, n), meshchecks::Everything));

                // Every width of the quick pass this processor has.
                for (const int lanes : {2, 4, 8}) {
                    // Lane widths 4 and 8 run only when the processor reports AVX2 or AVX-512F at
                    // run time; width 2 always runs.
                    if ((lanes == 4 && !__builtin_cpu_supports("avx2")) ||
                        (lanes == 8 && !__builtin_cpu_supports("avx512f")))
                        continue;
                    SCOPED_TRACE(std::to_string(lanes) + " lanes");
                    // The single stale entry shows gridPositions replaces the vector's contents
                    // instead of appending to them.
                    std::vector<Vec3> positions{Vec3(9, 9, 9)}; // stale contents are replaced
                    CPPNHyperNEAT::GridWork work;
                    work.lanes = lanes;
                    cppn.gridPositions(CPPNHyperNEAT::gridInputs(n), positions, work);
                    Mesh grid;
                    for (const Vec3& p : positions)
                        grid.vertices.emplace_back(p);
                    EXPECT_TRUE(meshchecks::sameMesh(grid, mesh, meshchecks::Positions));
                }
            }
        }
    }
    // Non-positive resolutions give no grid inputs.
    EXPECT_TRUE(CPPNHyperNEAT::gridInputs(0).empty());
    EXPECT_TRUE(CPPNHyperNEAT::gridInputs(-3).empty());
}

TEST(CPPNHyperNEAT, QueryNetwork)
{
    // With zero outputs there is nothing to read, and the query returns 0.
    EXPECT_EQ(CPPNHyperNEAT(4, 0).queryNetwork(0.3, 0.4, 1.2), 0.0);

    CPPNHyperNEAT cppn(4, 3);
    routeInputs(cppn.network, {3, 0, 1});
    // Output 0 copies input 3; the expected 1.3 is √(0.09 + 0.16 + 1.44) for the point (0.3, 0.4,
    // 1.2).
    EXPECT_DOUBLE_EQ(cppn.queryNetwork(0.3, 0.4, 1.2), 1.3);
}

} // namespace
