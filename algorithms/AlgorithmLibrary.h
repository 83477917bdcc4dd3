#pragma once

#include "algorithms/AlgorithmParameter.h"
#include "geometry/Mesh.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace meshsize {
struct MeshSize;
}

// The catalogue: every algorithm's name, defaults and ranges, and its generator.
class AlgorithmLibrary {
public:
    enum AlgorithmType : int32_t {
#define OVOLAN_ALGORITHM(type, enumerator, generator, way) enumerator = type,
#define OVOLAN_SIZE(enumerator, predictor)
#include "algorithms/AlgorithmList.inc"
#undef OVOLAN_SIZE
#undef OVOLAN_ALGORITHM
    };
    // One per line of the list, which holds the types 0 to N-1 once each.
    static constexpr int kAlgorithmCount = 0
#define OVOLAN_ALGORITHM(type, enumerator, generator, way) +1
#define OVOLAN_SIZE(enumerator, predictor)
#include "algorithms/AlgorithmList.inc"
#undef OVOLAN_SIZE
#undef OVOLAN_ALGORITHM
        ;

    // What the algorithm stack does with an entry of the type anywhere but
    // first: the stack's own step for the type changes the mesh, or the entry
    // is generated and appended, fitted onto the mesh and appended, or put in
    // the mesh's place. Read at compile time, so that the stack can check its
    // steps against the catalogue; a type outside it replaces.
    enum class StackWay { Modify, Merge, Fit, Replace };
    static constexpr StackWay stackWay(AlgorithmType type)
    {
        switch (type) {
#define OVOLAN_ALGORITHM(type, enumerator, generator, way) \
    case enumerator:                                       \
        return StackWay::way;
#define OVOLAN_SIZE(enumerator, predictor)
#include "algorithms/AlgorithmList.inc"
#undef OVOLAN_SIZE
#undef OVOLAN_ALGORITHM
        }
        return StackWay::Replace;
    }

    using Generator = std::function<Mesh(const std::vector<AlgorithmParameter>&)>;
    // The exact size of the generator's mesh for params, when it follows
    // from them alone and cheaply; nothing is built (algorithms/MeshSize.h).
    using SizePrediction = std::optional<meshsize::MeshSize> (*)(const std::vector<AlgorithmParameter>&);
    // Who makes sure that a mesh's numbers are all finite: generate() reads
    // the mesh once it is built, or, where reading hundreds of megabytes
    // again would cost a good part of the build, the generator checks them
    // as it writes them, while they are in cache, and comes back empty where
    // one is not.
    enum class NumberCheck { AfterBuilding, WhileBuilding };

    // One row of the catalogue (algorithms/catalogue/*.tsv).
    struct Algorithm {
        std::string name;
        std::string description;
        AlgorithmType type = PrimSphere;
        std::vector<AlgorithmParameter> parameters;
        Generator generator;
        SizePrediction predictSize = nullptr;
        NumberCheck numbers = NumberCheck::AfterBuilding;
    };

    AlgorithmLibrary();

    // Runs the registered generator on params as given; an unknown type gives an empty mesh.
    Mesh generate(AlgorithmType type, const std::vector<AlgorithmParameter>& params);
    // The registered entry, or a shared "Unknown" placeholder.
    const Algorithm& getAlgorithm(AlgorithmType type) const;
    std::vector<std::string> getAllAlgorithmNames() const;
    std::vector<AlgorithmType> getAllRegisteredTypes() const;

    // Generators: each reads its parameters by position and returns a new
    // mesh; some have a size prediction beside them.
#define OVOLAN_ALGORITHM(type, enumerator, generator, way) \
    static Mesh generator(const std::vector<AlgorithmParameter>& params);
#define OVOLAN_SIZE(enumerator, predictor) \
    static std::optional<meshsize::MeshSize> predictor(const std::vector<AlgorithmParameter>& params);
#include "algorithms/AlgorithmList.inc"
#undef OVOLAN_SIZE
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
