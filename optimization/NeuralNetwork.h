#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// A fully connected feed-forward network of doubles with random weights in
// [-2, 2) and a replaceable activation.
class NeuralNetwork {
public:
    // Neurons per layer, input layer first.
    std::vector<int> layerSizes;
    // weights[l][j][k]: from neuron k of layer l to neuron j of layer l + 1.
    std::vector<std::vector<std::vector<double>>> weights;
    // biases[l][j]: bias of neuron j of layer l + 1.
    std::vector<std::vector<double>> biases;
    // Applied to every layer after the input; the sigmoid after construction.
    std::function<double(double)> activation;

    // Weights drawn from a twister seeded by the random device.
    explicit NeuralNetwork(const std::vector<int>& layerSizes);
    // The same draws from a twister seeded with `seed`.
    NeuralNetwork(const std::vector<int>& layerSizes, std::uint32_t seed);

    // The output layer's values. Input entries beyond a layer's width are
    // ignored; missing ones count as 0. With fewer than two layers the input
    // comes back unchanged.
    std::vector<double> forward(const std::vector<double>& input) const;

    // Layer values of a forward pass, kept between passes so that a warm
    // workspace needs no allocation.
    struct Workspace {
        std::vector<double> current, next;
    };
    // forward's result, computed in `work`; valid until `work` is used again.
    const std::vector<double>& forward(std::span<const double> input, Workspace& work) const;

    static double sigmoid(double x);
    static double sigmoidDerivative(double x);

    // One gradient-descent step on 0.5 |output - target|^2. Does nothing
    // when the target's length differs from the output layer's.
    void backpropagate(const std::vector<double>& input, const std::vector<double>& target,
                       double learningRate);
    // `epochs` passes of backpropagate over the (input, target) pairs in order.
    void train(const std::vector<std::vector<double>>& inputs,
               const std::vector<std::vector<double>>& targets, int epochs, double learningRate);
};
