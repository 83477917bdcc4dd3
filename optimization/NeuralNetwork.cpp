/*
 * Builds a fully connected network, runs forward passes and trains it by per-sample gradient
 * descent. The constructor draws every weight and bias from one twister. forward alternates two
 * buffers of a Workspace, one layer at a time. backpropagate repeats the forward pass, keeping
 * each layer's inputs and pre-activation sums. It then walks from the output layer down, computing
 * the lower layer's error terms before it updates each matrix. neuronSum and activationSlope are
 * shared by both passes, and train only repeats backpropagate over the pairs.
 */
#include "optimization/NeuralNetwork.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace {

// Derivative of the activation at a pre-activation sum. The default sigmoid
// has a closed form; a replaced activation is differentiated numerically.
double activationSlope(const NeuralNetwork& net, double sum)
{
    using Fn = double (*)(double);
    // target<Fn> matches only a plain function pointer equal to sigmoid; a lambda, or any other
    // function, takes the numerical branch.
    if (const Fn* fn = net.activation.target<Fn>(); fn && *fn == &NeuralNetwork::sigmoid)
        return NeuralNetwork::sigmoidDerivative(sum);
    // The step grows with |sum| but never drops below 1e-6. For example, sum = 1000 gives h =
    // 1e-3. The central difference has O(h^2) error.
    const double h = 1e-6 * std::max(1.0, std::fabs(sum));
    return (net.activation(sum + h) - net.activation(sum - h)) / (2.0 * h);
}

// Weighted sum of one neuron; inputs beyond the row's width are ignored.
double neuronSum(const std::vector<double>& row, double bias, const std::vector<double>& in)
{
    double sum = bias;
    // Missing inputs add nothing, which is the same as reading them as 0.
    const size_t width = std::min(row.size(), in.size());
    for (size_t k = 0; k < width; ++k)
        sum += in[k] * row[k];
    return sum;
}

} // namespace

// Delegates with a random-device seed, so two networks of the same shape usually differ.
NeuralNetwork::NeuralNetwork(const std::vector<int>& layerSizes_)
    : NeuralNetwork(layerSizes_, std::random_device{}())
{
}

NeuralNetwork::NeuralNetwork(const std::vector<int>& layerSizes_, std::uint32_t seed)
    : layerSizes(layerSizes_), activation(&NeuralNetwork::sigmoid)
{
    // The same seed and layer sizes reproduce the same weights, because the draw order is fixed.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> draw(-2.0, 2.0);

    // Draw order: each matrix row by row, then its biases.
    for (size_t l = 1; l < layerSizes.size(); ++l) {
        // Rows follow the receiving layer and columns the sending one. For example, sizes {4, 12}
        // give a 12 x 4 matrix and 12 biases.
        const auto rows = static_cast<size_t>(layerSizes[l]);
        const auto cols = static_cast<size_t>(layerSizes[l - 1]);
        std::vector<std::vector<double>> matrix(rows, std::vector<double>(cols));
        for (auto& row : matrix)
            for (double& w : row)
                w = draw(gen);
        weights.push_back(std::move(matrix));

        std::vector<double> bias(rows);
        for (double& b : bias)
            b = draw(gen);
        biases.push_back(std::move(bias));
    }
}

std::vector<double> NeuralNetwork::forward(const std::vector<double>& input) const
{
    Workspace work;
    forward(input, work);
    // Moving out of the local workspace hands over its buffer instead of copying it.
    return std::move(work.current);
}

const std::vector<double>& NeuralNetwork::forward(std::span<const double> input, Workspace& work) const
{
    // The input becomes layer 0. With no weight matrices it is returned as it came.
    work.current.assign(input.begin(), input.end());
    for (size_t l = 0; l < weights.size(); ++l) {
        // Sized from layerSizes[l + 1], so the output width follows layerSizes even where a weight
        // row count differs.
        work.next.resize(static_cast<size_t>(layerSizes[l + 1]));
        for (size_t j = 0; j < work.next.size(); ++j)
            work.next[j] = activation(neuronSum(weights[l][j], biases[l][j], work.current));
        // After the swap, current holds the new layer and next keeps the old buffer's capacity for
        // the next layer.
        std::swap(work.current, work.next);
    }
    return work.current;
}

double NeuralNetwork::sigmoid(double x)
{
    return 1.0 / (1.0 + std::exp(-x));
}

double NeuralNetwork::sigmoidDerivative(double x)
{
    // s(1 - s) peaks at 0.25 when x = 0 and tends to 0 for large |x|.
    const double s = sigmoid(x);
    return s * (1.0 - s);
}

void NeuralNetwork::backpropagate(const std::vector<double>& input, const std::vector<double>& target,
                                  double learningRate)
{
    const size_t layers = weights.size();
    // The output width is the last matrix's row count. The input-size branch is only used when
    // layers == 0, which returns below anyway.
    const size_t outputs = layers > 0 ? weights.back().size() : input.size();
    if (layers == 0 || target.size() != outputs)
        return;

    // Forward pass keeping every layer's input values and pre-activation sums.
    std::vector<std::vector<double>> values{input};
    std::vector<std::vector<double>> sums;
    for (size_t l = 0; l < layers; ++l) {
        std::vector<double> z(weights[l].size()), a(weights[l].size());
        for (size_t j = 0; j < z.size(); ++j) {
            z[j] = neuronSum(weights[l][j], biases[l][j], values[l]);
            a[j] = activation(z[j]);
        }
        sums.push_back(std::move(z));
        values.push_back(std::move(a));
    }

    std::vector<double> delta(outputs);
    for (size_t j = 0; j < outputs; ++j)
        delta[j] = activationSlope(*this, sums.back()[j]) * (values.back()[j] - target[j]);

    // l-- > 0 visits layers - 1 down to 0 without letting the unsigned index wrap.
    for (size_t l = layers; l-- > 0;) {
        const std::vector<double>& in = values[l];
        // The lower layer's terms need this matrix before its update.
        std::vector<double> lower;
        if (l > 0) {
            // One term per neuron of the layer below, which is the neuron count of the sums at l -
            // 1.
            lower.assign(sums[l - 1].size(), 0.0);
            for (size_t j = 0; j < delta.size(); ++j) {
                const std::vector<double>& row = weights[l][j];
                for (size_t k = 0; k < std::min(row.size(), lower.size()); ++k)
                    lower[k] += row[k] * delta[j];
            }
            // Chain rule: the back-propagated error is scaled by the lower layer's own activation
            // slope.
            for (size_t k = 0; k < lower.size(); ++k)
                lower[k] *= activationSlope(*this, sums[l - 1][k]);
        }
        // This update runs after lower is computed, so lower used the old weights.
        for (size_t j = 0; j < delta.size(); ++j) {
            std::vector<double>& row = weights[l][j];
            const size_t width = std::min(row.size(), in.size());
            for (size_t k = 0; k < width; ++k)
                row[k] -= delta[j] * learningRate * in[k];
            biases[l][j] -= delta[j] * learningRate;
        }
        // At l = 0, lower is empty and the loop ends.
        delta = std::move(lower);
    }
}

void NeuralNetwork::train(const std::vector<std::vector<double>>& inputs,
                          const std::vector<std::vector<double>>& targets, int epochs, double learningRate)
{
    // Unpaired entries of the longer list are ignored; pairs are visited in the same order every
    // epoch.
    const size_t pairs = std::min(inputs.size(), targets.size());
    for (int e = 0; e < epochs; ++e)
        for (size_t i = 0; i < pairs; ++i)
            backpropagate(inputs[i], targets[i], learningRate);
}
