/*
 * Holds the counts that decide whether a result fits the window's memory: subdivision growth, the
 * bytes a mesh takes to build and draw, and the catalogue's size predictions. Every sum and
 * product saturates at UINT64_MAX, so an overflowing count reads as over budget instead of
 * wrapping to a small number.
 */
#include "algorithms/MeshSize.h"

namespace meshsize {

MeshSize subdivided(MeshSize size, uint64_t edges, int passes)
{
    // Edges are updated from the old triangle count before triangles quadruple. For example, {8,
    // 12} with 18 edges becomes {26, 48} with 2*18+3*12 = 72 edges, and saturated triangles end
    // the loop.
    for (int i = 0; i < passes && size.triangles != UINT64_MAX; ++i) {
        size.vertices = saturatingAdd(size.vertices, edges);
        edges = saturatingAdd(saturatingMul(edges, 2), saturatingMul(size.triangles, 3));
        size.triangles = saturatingMul(size.triangles, 4);
    }
    return size;
}

uint64_t subdivisionSideBytes(const MeshSize& size)
{
    const uint64_t heads = saturatingMul(size.vertices, 8);
    const uint64_t corners = saturatingMul(saturatingMul(size.triangles, 3), 8 + 8);
    return saturatingAdd(saturatingAdd(heads, corners), saturatingMul(size.triangles, kTriangleBytes));
}

MeshSize of(const Mesh& mesh)
{
    return {mesh.vertices.size(), mesh.triangles.size()};
}

uint64_t meshBytes(const MeshSize& size)
{
    return saturatingAdd(saturatingMul(size.vertices, kVertexBytes), saturatingMul(size.triangles, kTriangleBytes));
}

uint64_t pathBytes(const MeshSize& size, uint64_t sideBytes)
{
    const uint64_t copies = saturatingMul(meshBytes(size), 3);
    // A mesh without triangles is costed as points; 1000 vertices come to 36000 bytes.
    const uint64_t drawn = size.triangles == 0
                               ? saturatingMul(size.vertices, kDrawBytesPerPoint)
                               : saturatingAdd(saturatingMul(size.triangles, kDrawBytesPerTriangle),
                                               saturatingMul(size.vertices, kDrawBytesPerVertex));
    return saturatingAdd(saturatingAdd(copies, drawn), sideBytes);
}

bool withinBudget(const MeshSize& size, uint64_t sideBytes)
{
    return pathBytes(size, sideBytes) <= kBudgetBytes;
}

std::optional<MeshSize> predicted(AlgorithmLibrary::AlgorithmType type, const std::vector<AlgorithmParameter>& params)
{
    // The catalogue's rows never change: one copy, made on first use, serves every prediction.
    static const AlgorithmLibrary catalogue;
    const AlgorithmLibrary::SizePrediction predict = catalogue.getAlgorithm(type).predictSize;
    if (!predict)
        return std::nullopt;
    return predict(params);
}

} // namespace meshsize
