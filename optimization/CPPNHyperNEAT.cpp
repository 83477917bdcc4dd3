#include "optimization/CPPNHyperNEAT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

double tanhActivation(double x) { return std::tanh(x); }

// The first three outputs; a narrower network leaves the missing ones at 0.
std::array<double, 3> firstThree(const std::vector<double>& o)
{
    return {o.size() > 0 ? o[0] : 0.0, o.size() > 1 ? o[1] : 0.0, o.size() > 2 ? o[2] : 0.0};
}

// Grid point (x, y) moved by the outputs o, before it is rounded to floats.
std::array<double, 3> gridPoint(double x, double y, const std::array<double, 3>& o)
{
    // The 32-bit float nearest 0.2, widened: the horizontal shift scale.
    const double c = static_cast<double>(0.2f);
    return {x * 10.0 * 0.5 + o[0] * 5.0 * c, o[1] * 5.0, y * 10.0 * 0.5 + o[2] * 5.0 * c};
}

Vec3 gridPosition(double x, double y, const std::array<double, 3>& o)
{
    const std::array<double, 3> v = gridPoint(x, y, o);
    return Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// ---- grid positions through a quick tanh ----------------------------------
//
// The positions are floats rounded from doubles, so the outputs need not be
// the library's tanh to the last bit. A quick tanh within a known distance of
// it gives outputs within a bound of the library's; where every coordinate
// lies farther than that from a rounding boundary, its float is the same. The
// rare point near a boundary is evaluated again with the library's tanh.

constexpr double kUnit = 0x1p-53; // unit roundoff of double

// How far the quick tanh may be from the library's: each is within a few
// units in the last place (below 1e-15) of tanh, so this leaves a margin of
// over a hundred times.
constexpr double kTanhGap = 1e-13;

// The quick pass runs eight grid points at once, each layer's values stored
// neuron by neuron, the points side by side. It works on vectors V of
// doubles (B their integer twin) as wide as the processor's registers: two,
// four or all eight points at a time. Every lane does the same IEEE
// operations whatever the width, so all give the same bits.
constexpr size_t kLanes = 8;

// tanh of every lane of x in place: tanh x = 1 - 2 / (e^2|x| + 1), with
// e^z = 2^k e^r, |r| <= ln 2 / 2, and e^r from its Taylor series to r^13
// (remainder below 1e-17), summed in Estrin's order.
template <class V, class B>
[[gnu::always_inline]] inline void quickTanh(V& x)
{
    const B signBit = B{} + std::numeric_limits<std::int64_t>::min();
    const B sign = __builtin_bit_cast(B, x) & signBit;
    const B magnitude = __builtin_bit_cast(B, x) & ~signBit;
    V z = __builtin_bit_cast(V, magnitude) * 2.0;
    // Beyond 19, 1 - tanh < 1e-16: 2|x| stops at 38. NaN stays NaN.
    z = z > 38.0 ? V{} + 38.0 : z;
    constexpr double kRound = 0x1.8p52; // adding and taking it away rounds to an integer
    const V rounded = z * 1.4426950408889634 + kRound;
    const V k = rounded - kRound;
    // ln 2 in two parts, the first short enough that k times it is exact.
    const V r = (z - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    const V r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const V p01 = 1.0 + r, p23 = 1.0 / 2.0 + r * (1.0 / 6.0), p45 = 1.0 / 24.0 + r * (1.0 / 120.0),
            p67 = 1.0 / 720.0 + r * (1.0 / 5040.0), p89 = 1.0 / 40320.0 + r * (1.0 / 362880.0),
            p1011 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0), p1213 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
    const V low = (p01 + r2 * p23) + r4 * (p45 + r2 * p67);
    const V high = (p89 + r2 * p1011) + r4 * p1213;
    const V p = low + r8 * high;
    // 2^k from k in the low bits of `rounded`.
    const B scale = (__builtin_bit_cast(B, rounded) - std::bit_cast<std::int64_t>(kRound) + 1023) << 52;
    const V e = p * __builtin_bit_cast(V, scale);
    const V t = 1.0 - 2.0 / (e + 1.0);
    x = __builtin_bit_cast(V, __builtin_bit_cast(B, t) | sign);
}

// forward with quickTanh over kLanes points, their inputs in `layer` (4
// values each, the points side by side); returns the buffer that holds the
// outputs. Each group of lanes goes through every layer on its own, so the
// buffers' parity at the end is the same for all of them.
template <class V, class B>
[[gnu::always_inline]] inline double* quickPassOf(const NeuralNetwork& net, double* layerStart, double* nextStart)
{
    constexpr size_t width = sizeof(V) / sizeof(double);
    double* result = layerStart;
    for (size_t group = 0; group < kLanes; group += width) {
        double* layer = layerStart;
        double* next = nextStart;
        size_t inputs = 4;
        for (size_t l = 0; l < net.weights.size(); ++l) {
            const auto rows = static_cast<size_t>(net.layerSizes[l + 1]);
            for (size_t j = 0; j < rows; ++j) {
                const std::vector<double>& row = net.weights[l][j];
                V sum = V{} + net.biases[l][j];
                for (size_t k = 0; k < std::min(row.size(), inputs); ++k) {
                    V in;
                    std::memcpy(&in, layer + k * kLanes + group, sizeof in);
                    sum += in * row[k];
                }
                quickTanh<V, B>(sum);
                std::memcpy(next + j * kLanes + group, &sum, sizeof sum);
            }
            std::swap(layer, next);
            inputs = rows;
        }
        result = layer;
    }
    return result;
}

using Pair = double __attribute__((vector_size(16)));
using PairBits = std::int64_t __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));
using QuadBits = std::int64_t __attribute__((vector_size(32)));
using Octet = double __attribute__((vector_size(64)));
using OctetBits = std::int64_t __attribute__((vector_size(64)));

double* quickPassPairs(const NeuralNetwork& net, double* layer, double* next)
{
    return quickPassOf<Pair, PairBits>(net, layer, next);
}

[[gnu::target("avx2")]] double* quickPassQuads(const NeuralNetwork& net, double* layer, double* next)
{
    return quickPassOf<Quad, QuadBits>(net, layer, next);
}

[[gnu::target("avx512f")]] double* quickPassOctets(const NeuralNetwork& net, double* layer, double* next)
{
    return quickPassOf<Octet, OctetBits>(net, layer, next);
}

// `lanes` points at a time where the processor can, else the widest it can.
double* quickPass(const NeuralNetwork& net, double* layer, double* next, int lanes)
{
    static const bool octets = __builtin_cpu_supports("avx512f");
    static const bool quads = __builtin_cpu_supports("avx2");
    if (octets && (lanes == 0 || lanes == 8))
        return quickPassOctets(net, layer, next);
    if (quads && (lanes == 0 || lanes >= 4))
        return quickPassQuads(net, layer, next);
    return quickPassPairs(net, layer, next);
}

// Largest distance between an output of the quick pass and the library's,
// from the weights: the two agree on the inputs, whose magnitude is below
// `inputBound`, and each layer adds what its sums and its tanh can.
double outputGap(const NeuralNetwork& net, size_t inputWidth, double inputBound)
{
    double gap = 0.0, bound = inputBound;
    size_t width = inputWidth;
    for (size_t l = 0; l < net.weights.size(); ++l) {
        const auto rows = static_cast<size_t>(net.layerSizes[l + 1]);
        double worst = 0.0;
        for (size_t j = 0; j < rows; ++j) {
            const std::vector<double>& row = net.weights[l][j];
            const size_t used = std::min(row.size(), width);
            double weight = 0.0;
            for (size_t k = 0; k < used; ++k)
                weight += std::fabs(row[k]);
            weight *= 1.0 + 4.0 * kUnit * static_cast<double>(used + 1);
            // Either pass's rounding over its products and sums, twice.
            const double rounding = 4.0 * kUnit * static_cast<double>(used + 2) *
                                    (std::fabs(net.biases[l][j]) + weight * (bound + gap));
            worst = std::max(worst, weight * gap + rounding);
        }
        gap = worst + kTanhGap;
        bound = 1.0;
        width = rows;
    }
    return gap;
}

// Whether every double within `gap` of v rounds to the same float as v.
bool roundsSurely(double v, double gap)
{
    const float f = static_cast<float>(v);
    if (f == 0.0f || !std::isfinite(f))
        return false;
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    // Midway to the neighbours above and below in magnitude: exact in double.
    const double away = 0.5 * (static_cast<double>(f) + static_cast<double>(std::bit_cast<float>(bits + 1)));
    const double toward = 0.5 * (static_cast<double>(f) + static_cast<double>(std::bit_cast<float>(bits - 1)));
    const double reach = gap + std::fabs(v) * 0x1p-50; // and the rounding of v -+ gap
    return v - reach > std::min(away, toward) && v + reach < std::max(away, toward);
}

} // namespace

CPPNHyperNEAT::CPPNHyperNEAT(int inputs, int outputs)
    : network({inputs, 12, 12, outputs}), inputCount(inputs), outputCount(outputs)
{
    network.activation = tanhActivation;
}

CPPNHyperNEAT::CPPNHyperNEAT(int inputs, int outputs, std::uint32_t seed)
    : network({inputs, 12, 12, outputs}, seed), inputCount(inputs), outputCount(outputs)
{
    network.activation = tanhActivation;
}

CPPNHyperNEAT::GridInputs CPPNHyperNEAT::gridInputs(int resolution)
{
    GridInputs inputs;
    if (resolution <= 0)
        return inputs;
    const int n = resolution;
    const double nd = static_cast<double>(n);
    inputs.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = 2.0 * (static_cast<double>(i) / nd) - 1.0;
            const double y = 2.0 * (static_cast<double>(j) / nd) - 1.0;
            inputs.push_back({x, y, std::atan2(y, x), std::sqrt(x * x + y * y)});
        }
    }
    return inputs;
}

void CPPNHyperNEAT::gridPositions(const GridInputs& inputs, std::vector<Vec3>& positions, GridWork& work) const
{
    positions.clear();
    using Fn = double (*)(double);
    const Fn* fn = network.activation.target<Fn>();
    if (fn == nullptr || *fn != &tanhActivation) {
        for (const auto& in : inputs)
            positions.push_back(gridPosition(in[0], in[1], firstThree(network.forward(in, work.exact))));
        return;
    }

    double inputBound = 0.0;
    for (const auto& in : inputs)
        for (double v : in)
            inputBound = std::max(inputBound, std::fabs(v));
    const double gap = outputGap(network, 4, inputBound);
    size_t widest = 4;
    for (size_t l = 1; l < network.layerSizes.size(); ++l)
        widest = std::max(widest, static_cast<size_t>(network.layerSizes[l]));
    const size_t outputs = network.weights.empty() ? 4 : static_cast<size_t>(network.layerSizes.back());

    // The quick pass runs kLanes points at once, each layer's values stored
    // neuron by neuron, the points side by side.
    work.layer.resize(widest * kLanes);
    work.next.resize(widest * kLanes);
    for (size_t first = 0; first < inputs.size(); first += kLanes) {
        const size_t count = std::min(kLanes, inputs.size() - first);
        double* layer = work.layer.data();
        double* next = work.next.data();
        for (size_t k = 0; k < 4; ++k)
            for (size_t p = 0; p < kLanes; ++p)
                layer[k * kLanes + p] = p < count ? inputs[first + p][k] : 0.0;
        layer = quickPass(network, layer, next, work.lanes);

        for (size_t p = 0; p < count; ++p) {
            const auto& in = inputs[first + p];
            const std::array<double, 3> o = {outputs > 0 ? layer[p] : 0.0, outputs > 1 ? layer[kLanes + p] : 0.0,
                                             outputs > 2 ? layer[2 * kLanes + p] : 0.0};
            const std::array<double, 3> v = gridPoint(in[0], in[1], o);
            // Each coordinate that has an output moves with it by 5c (just above 1), 5, 5c.
            const double gx = gap * 1.0000001 + 8.0 * kUnit * (5.0 * std::fabs(in[0]) + 1.0000001 + std::fabs(v[0]));
            const double gy = gap * 5.0 + 8.0 * kUnit * 5.0;
            const double gz = gap * 1.0000001 + 8.0 * kUnit * (5.0 * std::fabs(in[1]) + 1.0000001 + std::fabs(v[2]));
            const bool sure = (outputs < 1 || roundsSurely(v[0], gx)) && (outputs < 2 || roundsSurely(v[1], gy)) &&
                              (outputs < 3 || roundsSurely(v[2], gz));
            if (sure)
                positions.emplace_back(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
            else
                positions.push_back(gridPosition(in[0], in[1], firstThree(network.forward(in, work.exact))));
        }
    }
}

Mesh CPPNHyperNEAT::generateMesh(int resolution) const
{
    Mesh mesh;
    const int n = resolution;
    if (n > 0) {
        const GridInputs inputs = gridInputs(n);
        NeuralNetwork::Workspace work;
        mesh.vertices.reserve(inputs.size());
        for (const auto& in : inputs) {
            const std::array<double, 3> o = firstThree(network.forward(in, work));
            Vertex v;
            v.position = gridPosition(in[0], in[1], o);
            v.normal = Vec3(0.0f, 1.0f, 0.0f);
            v.color = Vec3(static_cast<float>((o[0] + 1.0) * 0.5), static_cast<float>((o[1] + 1.0) * 0.5),
                           static_cast<float>((o[2] + 1.0) * 0.5));
            v.uv[0] = static_cast<float>(in[0]);
            v.uv[1] = static_cast<float>(in[1]);
            mesh.vertices.push_back(v);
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
