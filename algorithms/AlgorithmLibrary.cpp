#include "algorithms/AlgorithmLibrary.h"

AlgorithmLibrary::AlgorithmLibrary()
{
    registerPrimitives();
    registerParametric();
    registerMinimal();
    registerOrganic();
    registerFractals();
    registerStructures();
    registerTessellations();
    registerComputational();
    registerModifiers();
    registerPointCloud();
}

void AlgorithmLibrary::add(Algorithm&& algorithm)
{
    const AlgorithmType key = algorithm.type;
    algorithms.insert_or_assign(key, std::move(algorithm));
}

Mesh AlgorithmLibrary::generate(AlgorithmType type, const std::vector<AlgorithmParameter>& params)
{
    const auto it = algorithms.find(type);
    if (it == algorithms.end() || !it->second.generator)
        return Mesh();
    Mesh mesh = it->second.generator(params);
    // Values far outside the sliders (infinite, NaN, or large enough for a
    // product to overflow) can leave numbers that are not finite; such a shape
    // can be neither drawn nor framed, so it comes back empty.
    if (it->second.numbers == NumberCheck::AfterBuilding && !mesh.allFinite())
        return Mesh();
    return mesh;
}

const AlgorithmLibrary::Algorithm& AlgorithmLibrary::getAlgorithm(AlgorithmType type) const
{
    const auto it = algorithms.find(type);
    if (it != algorithms.end())
        return it->second;
    static const Algorithm defaultAlgo{"Unknown", "Unknown algorithm", PrimSphere, {}, {}};
    return defaultAlgo;
}

std::vector<std::string> AlgorithmLibrary::getAllAlgorithmNames() const
{
    std::vector<std::string> names;
    names.reserve(algorithms.size());
    for (const auto& [type, algorithm] : algorithms)
        names.push_back(algorithm.name);
    return names;
}

std::vector<AlgorithmLibrary::AlgorithmType> AlgorithmLibrary::getAllRegisteredTypes() const
{
    std::vector<AlgorithmType> types;
    types.reserve(algorithms.size());
    for (const auto& [type, algorithm] : algorithms)
        types.push_back(type);
    return types;
}
