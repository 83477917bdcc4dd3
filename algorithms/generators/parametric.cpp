#include "algorithms/AlgorithmLibrary.h"

// This family is not built yet: every generator returns an empty mesh.

Mesh AlgorithmLibrary::generateSpiralSphere(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateTwistedTorus(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateParametricWave(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateSpringCoil(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateParamLissajous(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateParamRose(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateParamHelix(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateLathe(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateLoft(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateMobiusStrip(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateKleinBottle(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateTrefoilKnot(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateTopoFigureEightKnot(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateTopoHeart(const std::vector<AlgorithmParameter>&) { return Mesh(); }
