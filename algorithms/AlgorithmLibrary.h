#pragma once

#include "algorithms/AlgorithmParameter.h"
#include "geometry/Mesh.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The catalogue: every algorithm's name, defaults and ranges, and its generator.
class AlgorithmLibrary {
public:
    enum AlgorithmType : int32_t {
#define OVOLAN_ALGORITHM(type, enumerator, generator) enumerator = type,
#include "algorithms/AlgorithmList.inc"
#undef OVOLAN_ALGORITHM
    };
    static constexpr int kAlgorithmCount = 141;

    using Generator = std::function<Mesh(const std::vector<AlgorithmParameter>&)>;

    struct Algorithm {
        std::string name;
        std::string description;
        AlgorithmType type = PrimSphere;
        std::vector<AlgorithmParameter> parameters;
        Generator generator;
    };

    AlgorithmLibrary();

    // Runs the registered generator on params as given; an unknown type gives an empty mesh.
    Mesh generate(AlgorithmType type, const std::vector<AlgorithmParameter>& params);
    // The registered entry, or a shared "Unknown" placeholder.
    const Algorithm& getAlgorithm(AlgorithmType type) const;
    std::vector<std::string> getAllAlgorithmNames() const;
    std::vector<AlgorithmType> getAllRegisteredTypes() const;

    // Generators: each reads its parameters by position and returns a new mesh.
#define OVOLAN_ALGORITHM(type, enumerator, generator) \
    static Mesh generator(const std::vector<AlgorithmParameter>& params);
#include "algorithms/AlgorithmList.inc"
#undef OVOLAN_ALGORITHM
    // Registered under no type.
    static Mesh generateShellGrowth(const std::vector<AlgorithmParameter>& params);

private:
    void add(Algorithm&& algorithm);

    // One per family, in algorithms/entries/.
    void registerPrimitives();
    void registerParametric();
    void registerMinimal();
    void registerOrganic();
    void registerFractals();
    void registerStructures();
    void registerTessellations();
    void registerComputational();
    void registerModifiers();
    void registerPointCloud();

    std::map<AlgorithmType, Algorithm> algorithms;
};

// A Mandelbulb surface, registered for no type: a library operation that
// nothing in the window reaches. Reads no parameter.
Mesh AlgorithmLibrary_OLD_generateFracMandelbulb(const std::vector<AlgorithmParameter>& params);
