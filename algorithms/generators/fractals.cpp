#include "algorithms/AlgorithmLibrary.h"

// This family is not built yet: every generator returns an empty mesh.

Mesh AlgorithmLibrary::generateBranchingTree(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateLSystemPlant(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracMountain(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracFern(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracMandelbrot2D(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracMandelbrot3D(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracMengerSponge(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracJulia3D(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracJulia2D(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracSierpinski(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracKochSnowflake(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFracDragonCurve(const std::vector<AlgorithmParameter>&) { return Mesh(); }
