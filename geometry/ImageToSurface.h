#pragma once

#include "geometry/Mesh.h"

#include <string>
#include <vector>

// Height fields from grey-scale samples: rows of floats, row 0 first, the
// width taken from row 0.
class ImageToSurface {
public:
    // A W x H field over the square -5..5 in X (columns) and Z (rows), height
    // sample * heightScale. Samples missing from a short row count as 0.
    static Mesh generateFromGrayscale(const std::vector<std::vector<float>>& image, float heightScale);
    // Placeholder that reads no file: 64 rows of 64 samples of 0.5.
    static std::vector<std::vector<float>> loadImageData(const std::string& path);
    static Mesh loadHeightmap(const std::string& path, float heightScale);
};
