#include "algorithms/DartBoard.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells per axis at most; finer spacings share cells.
constexpr int kMaxCells = 32;
// Fine cells per axis at most, the bits of a row's mask.
constexpr int kMaxFine = 64;

} // namespace

int DartBoard::Grid::cellOf(float v) const
{
    const float t = (v - low) * inverse;
    if (!(t >= 0.0f))
        return 0;
    return t < static_cast<float>(side) ? static_cast<int>(t) : side - 1;
}

DartBoard::DartBoard(float extent, float minDistance) : d_(minDistance)
{
    const float a = std::fabs(extent);
    // A distance of 0 or less keeps every candidate; NaN or enormous sizes
    // have no sensible grid. Those are tested point by point.
    if (!(d_ > 0.0f) || !(d_ < 1e30f) || !(a < 1e30f))
        return;
    // Cells a margin over d wide, for the rounding of cell lookups: a point
    // that the distance test could reject lies at most one cell away on every
    // axis. Clamping the cells to the grid keeps that so for candidates
    // outside the cube.
    const float reach = d_ + (d_ + a) * 1e-5f;
    const float cell = std::fmax(reach, (a + a) / static_cast<float>(kMaxCells));
    grid_.side = std::clamp(static_cast<int>(std::ceil((a + a) / cell)), 1, kMaxCells);
    grid_.low = -a;
    grid_.size = cell;
    grid_.inverse = 1.0f / cell;
    const auto side = static_cast<size_t>(grid_.side);
    head_.assign(side * side * side, -1);

    // Fine cells a quarter of the distance wide, at most kMaxFine a side;
    // coarser than half the distance they would hardly ever lie wholly
    // within a point's reach.
    const float fine = std::fmax(0.25f * d_, (a + a) / static_cast<float>(kMaxFine));
    if (fine <= 0.5f * d_) {
        fine_.side = std::clamp(static_cast<int>(std::ceil((a + a) / fine)), 1, kMaxFine);
        fine_.low = -a;
        fine_.size = fine;
        fine_.inverse = 1.0f / fine;
        covered_.assign(static_cast<size_t>(fine_.side) * static_cast<size_t>(fine_.side), 0);
    }
}

// Off the fine grid (or without one, or NaN) nothing is covered.
bool DartBoard::covered(const Vec3& c) const
{
    const float end = static_cast<float>(fine_.side);
    const float x = (c.x - fine_.low) * fine_.inverse;
    const float y = (c.y - fine_.low) * fine_.inverse;
    const float z = (c.z - fine_.low) * fine_.inverse;
    if (!(x >= 0.0f && x < end && y >= 0.0f && y < end && z >= 0.0f && z < end))
        return false;
    const uint64_t row = covered_[static_cast<size_t>(static_cast<int>(x) * fine_.side + static_cast<int>(y))];
    return (row >> static_cast<int>(z)) & 1u;
}

// Marks the fine cells that lie, widened by a margin for the rounding of
// lookups, wholly within 0.999 d of p: any candidate found in one is nearer
// to p than d by far more than the distance test's rounding.
void DartBoard::cover(const Vec3& p)
{
    const float r = d_ * 0.999f;
    const float margin = fine_.size * 1e-3f;
    // The farthest any point of fine cell i lies from v along one axis, squared.
    auto far = [&](int i, float v) {
        const float lo = fine_.low + static_cast<float>(i) * fine_.size - margin;
        const float hi = lo + fine_.size + margin + margin;
        const float s = std::fmax(std::fabs(lo - v), std::fabs(hi - v));
        return s * s;
    };
    const int x0 = fine_.cellOf(p.x - r), x1 = fine_.cellOf(p.x + r);
    const int y0 = fine_.cellOf(p.y - r), y1 = fine_.cellOf(p.y + r);
    const int z0 = fine_.cellOf(p.z - r), z1 = fine_.cellOf(p.z + r);
    float fy[kMaxFine], fz[kMaxFine];
    for (int j = y0; j <= y1; ++j)
        fy[j] = far(j, p.y);
    for (int k = z0; k <= z1; ++k)
        fz[k] = far(k, p.z);
    for (int i = x0; i <= x1; ++i) {
        const float fx = far(i, p.x);
        for (int j = y0; j <= y1; ++j) {
            const float left = r * r - fx - fy[j];
            uint64_t& row = covered_[static_cast<size_t>(i * fine_.side + j)];
            for (int k = z0; k <= z1; ++k)
                if (fz[k] < left)
                    row |= uint64_t{1} << k;
        }
    }
}

bool DartBoard::keepsDistance(const Vec3& c) const
{
    auto tooNear = [&](int32_t i) { return (c - points_[static_cast<size_t>(i)]).length() < d_; };
    if (grid_.side == 0) {
        for (size_t i = 0; i < points_.size(); ++i)
            if (tooNear(static_cast<int32_t>(i)))
                return false;
        return true;
    }
    const int x = grid_.cellOf(c.x), y = grid_.cellOf(c.y), z = grid_.cellOf(c.z);
    const int last = grid_.side - 1;
    for (int i = std::max(x - 1, 0); i <= std::min(x + 1, last); ++i)
        for (int j = std::max(y - 1, 0); j <= std::min(y + 1, last); ++j)
            for (int k = std::max(z - 1, 0); k <= std::min(z + 1, last); ++k)
                for (int32_t p = head_[cellIndex(i, j, k)]; p >= 0; p = next_[static_cast<size_t>(p)])
                    if (tooNear(p))
                        return false;
    return true;
}

bool DartBoard::tryAdd(const Vec3& c)
{
    if ((fine_.side > 0 && covered(c)) || !keepsDistance(c))
        return false;
    if (grid_.side > 0) {
        int32_t& head = head_[cellIndex(grid_.cellOf(c.x), grid_.cellOf(c.y), grid_.cellOf(c.z))];
        next_.push_back(head);
        head = static_cast<int32_t>(points_.size());
    }
    if (fine_.side > 0)
        cover(c);
    points_.push_back(c);
    return true;
}
