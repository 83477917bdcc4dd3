/*
 * Tests NeuralNetwork, a fully connected network in which row weights[l][j] and bias biases[l][j]
 * feed neuron j of the next layer through one shared activation. Construction draws each matrix
 * row by row, then its biases, from one seeded twister over [-2, 2). forward pads a short input
 * with zeros and ignores extra entries. backpropagate takes one gradient step on the half squared
 * error that loss reproduces, so central differences can check every parameter. Further cases
 * cover the reusable Workspace, train with no epochs, and the errors for negative sizes and an
 * empty activation.
 */
#include "optimization/NeuralNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using Values = std::vector<double>;

double identity(double x) { return x; }

// Half squared error over the outputs; target must be at least as long as the output.
double loss(const NeuralNetwork& net, const Values& input, const Values& target)
{
    const Values out = net.forward(input);
    double sum = 0.0;
    for (size_t k = 0; k < out.size(); ++k)
        sum += 0.5 * (out[k] - target[k]) * (out[k] - target[k]);
    return sum;
}

TEST(NeuralNetwork, ConstructionShapesAndWeightRange)
{
    const NeuralNetwork net({3, 5, 2});
    ASSERT_EQ(net.weights.size(), 2u);
    ASSERT_EQ(net.biases.size(), 2u);
    // Matrix l has one row per neuron of layer l + 1 and one column per neuron of layer l: 5 by 3,
    // then 2 by 5.
    const size_t rows[] = {5, 2}, cols[] = {3, 5};
    for (size_t l = 0; l < 2; ++l) {
        ASSERT_EQ(net.weights[l].size(), rows[l]);
        ASSERT_EQ(net.biases[l].size(), rows[l]);
        for (const Values& row : net.weights[l]) {
            ASSERT_EQ(row.size(), cols[l]);
            for (double w : row) {
                // Weights and biases come from a uniform draw on [-2, 2), so 2 itself is excluded.
                EXPECT_GE(w, -2.0);
                EXPECT_LT(w, 2.0);
            }
        }
        for (double b : net.biases[l]) {
            EXPECT_GE(b, -2.0);
            EXPECT_LT(b, 2.0);
        }
    }
    // The default activation is the sigmoid.
    EXPECT_DOUBLE_EQ(net.activation(0.0), 0.5);
    EXPECT_DOUBLE_EQ(net.activation(2.0), NeuralNetwork::sigmoid(2.0));
}

TEST(NeuralNetwork, SigmoidAndDerivative)
{
    const struct { double x, s, ds; } cases[] = {
        {0.0, 0.5, 0.25},
        {2.0, 1.0 / (1.0 + std::exp(-2.0)), std::exp(-2.0) / ((1.0 + std::exp(-2.0)) * (1.0 + std::exp(-2.0)))},
        {-40.0, 1.0 / (1.0 + std::exp(40.0)), 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(NeuralNetwork::sigmoid(c.x), c.s);
        // At -40 the derivative is about 4e-18, inside the 1e-15 tolerance of the 0 expected.
        EXPECT_NEAR(NeuralNetwork::sigmoidDerivative(c.x), c.ds, 1e-15);
    }
}

TEST(NeuralNetwork, ForwardWithHandSetWeights)
{
    NeuralNetwork net({2, 2, 1});
    net.weights = {{{1.0, 2.0}, {-1.0, 0.5}}, {{3.0, -2.0}}};
    net.biases = {{0.5, 0.0}, {1.0}};
    net.activation = identity;
    // Hidden: 0.5 + 1*1 + 2*2 = 5.5 and -1 + 0.5*2 = 0; output: 1 + 3*5.5 - 2*0 = 17.5.
    EXPECT_EQ(net.forward({1.0, 2.0}), Values{17.5});

    net.activation = [](double x) { return std::tanh(x); };
    const double h0 = std::tanh(5.5), h1 = std::tanh(0.0);
    EXPECT_DOUBLE_EQ(net.forward({1.0, 2.0})[0], std::tanh(1.0 + 3.0 * h0 - 2.0 * h1));

    net.activation = &NeuralNetwork::sigmoid;
    net.weights = {{{0.0, 0.0}, {0.0, 0.0}}, {{0.0, 0.0}}};
    net.biases = {{0.0, 0.0}, {0.0}};
    // All-zero weights and biases make every neuron sigmoid(0) = 0.5 whatever the input.
    EXPECT_EQ(net.forward({7.0, -3.0}), Values{0.5});
}

TEST(NeuralNetwork, InputWidthMismatch)
{
    NeuralNetwork net({2, 3, 2});
    const Values fitted = net.forward({0.25, -0.5});
    // Entries beyond the layer's width are ignored.
    EXPECT_EQ(net.forward({0.25, -0.5, 9.0, 9.0}), fitted);
    // Missing entries count as 0.
    EXPECT_EQ(net.forward({0.25}), net.forward({0.25, 0.0}));
}

TEST(NeuralNetwork, FewerThanTwoLayersPassInputThrough)
{
    // One layer size or none gives no matrices, and forward returns the whole input, even past the
    // width of 3.
    for (const std::vector<int>& sizes : {std::vector<int>{3}, std::vector<int>{}}) {
        const NeuralNetwork net(sizes);
        EXPECT_TRUE(net.weights.empty());
        EXPECT_EQ(net.forward({1.0, -2.0, 3.5}), (Values{1.0, -2.0, 3.5}));
    }
}

TEST(NeuralNetwork, SeededConstructionDrawsTheSameWeights)
{
    // Each matrix row by row, then its biases, all from one twister.
    const NeuralNetwork net({3, 4, 2}, 20240u);
    // A fresh twister and distribution replay the expected draw order, so any change in order or
    // range breaks the equality.
    std::mt19937 gen(20240u);
    std::uniform_real_distribution<double> draw(-2.0, 2.0);
    for (size_t l = 0; l < net.weights.size(); ++l) {
        for (const Values& row : net.weights[l])
            for (double w : row)
                EXPECT_EQ(w, draw(gen));
        for (double b : net.biases[l])
            EXPECT_EQ(b, draw(gen));
    }
    EXPECT_EQ(NeuralNetwork({3, 4, 2}, 20240u).weights, net.weights);
    // A neighbouring seed must give different weights.
    EXPECT_NE(NeuralNetwork({3, 4, 2}, 20241u).weights, net.weights);
    EXPECT_DOUBLE_EQ(net.activation(1.5), NeuralNetwork::sigmoid(1.5));
}

TEST(NeuralNetwork, ForwardInAWorkspaceGivesForwardsResultWithoutReallocating)
{
    NeuralNetwork tanhNet({4, 12, 12, 3}, 7u);
    tanhNet.activation = [](double x) { return std::tanh(x); };
    const struct {
        // Each case holds its own copy of the network.
        const NeuralNetwork net;
        Values input;
    } cases[] = {
        {tanhNet, {0.25, -0.5, 2.1, 0.7}},
        {NeuralNetwork({2, 3, 2}, 8u), {0.25, -0.5, 9.0, 9.0}}, // wider input: extras ignored
        {NeuralNetwork({2, 3, 2}, 8u), {0.25}},                  // narrower: missing count as 0
        {NeuralNetwork({3}, 9u), {1.0, -2.0, 3.5}},              // no layers: the input back
    };
    for (const auto& c : cases) {
        NeuralNetwork::Workspace work;
        EXPECT_EQ(c.net.forward(c.input, work), c.net.forward(c.input));
        // A set of the two buffer addresses still matches if current and next swap between passes;
        // a reallocation would change an address.
        const std::set<const double*> buffers{work.current.data(), work.next.data()};
        for (int pass = 0; pass < 3; ++pass) {
            const Values again = c.net.forward(c.input, work);
            EXPECT_EQ(again, c.net.forward(c.input));
            EXPECT_EQ((std::set<const double*>{work.current.data(), work.next.data()}), buffers) << "pass " << pass;
        }
    }
}

TEST(NeuralNetwork, BackpropagateFollowsTheGradient)
{
    const Values input = {0.3, -0.7}, target = {0.2, 0.9};
    const double rate = 1e-3;
    for (bool sigmoid : {true, false}) {
        NeuralNetwork net({2, 3, 4, 2});
        if (!sigmoid)
            net.activation = [](double x) { return std::tanh(x); };

        // The step goes on a copy so net keeps the original parameters for the finite differences.
        NeuralNetwork stepped = net;
        stepped.backpropagate(input, target, rate);

        // Every parameter moves by -rate * dLoss/dparameter, checked by central differences.
        const double h = 1e-6;
        for (size_t l = 0; l < net.weights.size(); ++l) {
            for (size_t j = 0; j < net.weights[l].size(); ++j) {
                // k runs one past the row so that the last index stands for the neuron's bias.
                for (size_t k = 0; k <= net.weights[l][j].size(); ++k) {
                    const bool bias = k == net.weights[l][j].size();
                    NeuralNetwork up = net, down = net;
                    (bias ? up.biases[l][j] : up.weights[l][j][k]) += h;
                    (bias ? down.biases[l][j] : down.weights[l][j][k]) -= h;
                    // Central differences with h = 1e-6 have an error on the order of h squared,
                    // well within the 1e-5 tolerance.
                    const double gradient = (loss(up, input, target) - loss(down, input, target)) / (2.0 * h);
                    const double moved = bias ? net.biases[l][j] - stepped.biases[l][j]
                                              : net.weights[l][j][k] - stepped.weights[l][j][k];
                    // A step moves each parameter by -rate times its gradient, so the change
                    // divided by the rate should equal the gradient.
                    EXPECT_NEAR(moved / rate, gradient, 1e-5)
                        << (sigmoid ? "sigmoid" : "tanh") << " layer " << l << " neuron " << j << " input " << k;
                }
            }
        }
    }
}

TEST(NeuralNetwork, BackpropagateIgnoresAWrongTargetLength)
{
    NeuralNetwork net({2, 3, 2});
    const NeuralNetwork before = net;
    // Targets of length 1, 3 and 0 against 2 outputs leave every weight and bias unchanged.
    for (const Values& target : {Values{0.5}, Values{0.5, 0.5, 0.5}, Values{}}) {
        net.backpropagate({0.1, 0.2}, target, 0.5);
        EXPECT_EQ(net.weights, before.weights);
        EXPECT_EQ(net.biases, before.biases);
    }
}

TEST(NeuralNetwork, TrainingReducesTheLoss)
{
    const std::vector<Values> inputs = {{0.0, 0.0}, {0.0, 1.0}, {1.0, 0.0}, {1.0, 1.0}};
    const std::vector<Values> targets = {{0.1}, {0.9}, {0.9}, {0.1}};
    auto total = [&](const NeuralNetwork& net) {
        double sum = 0.0;
        for (size_t i = 0; i < inputs.size(); ++i)
            sum += loss(net, inputs[i], targets[i]);
        return sum;
    };

    NeuralNetwork net({2, 4, 1});
    const NeuralNetwork before = net;
    // Zero and negative epoch counts must train nothing.
    net.train(inputs, targets, 0, 0.5);
    net.train(inputs, targets, -3, 0.5);
    EXPECT_EQ(net.weights, before.weights);

    // The XOR-shaped targets of 0.1 and 0.9 need not be learned; 300 epochs at rate 0.2 must only
    // lower the total loss.
    net.train(inputs, targets, 300, 0.2);
    EXPECT_LT(total(net), total(before));
}

TEST(NeuralNetwork, BadSizesAndEmptyActivationThrow)
{
    for (const std::vector<int>& sizes : {std::vector<int>{2, -1, 1}, std::vector<int>{-3, 2}})
        EXPECT_THROW(NeuralNetwork{sizes}, std::length_error);

    NeuralNetwork net({2, 2});
    net.activation = nullptr;
    // A null activation is an empty std::function, which throws bad_function_call when forward
    // calls it.
    EXPECT_THROW(net.forward({0.1, 0.2}), std::bad_function_call);
}

} // namespace
