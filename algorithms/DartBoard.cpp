#include "algorithms/DartBoard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

namespace {

// At most this many cells per axis (a row's mask has 64 bits): finer
// spacings share cells.
constexpr int kMaxCells = 48;
// The reach covers this many cells: over sqrt(3), so two points in one cell
// are nearer than the distance; not a whole number, so the ring of cells
// two away is the last one searched.
constexpr float kCellsPerReach = 1.8f;
// Fine cells per axis at most, the bits of a row's mask.
constexpr int kMaxFine = 64;

} // namespace

DartBoard::DartBoard(float extent, float minDistance) : d_(minDistance)
{
    const float a = std::fabs(extent);
    // A distance of 0 or less keeps every candidate; NaN or enormous sizes
    // have no sensible grid. Those are tested point by point.
    if (!(d_ > 0.0f) || !(d_ < 1e30f) || !(a < 1e30f))
        return;
    // A margin over d for the rounding of cell lookups: no point that the
    // distance test could reject is missed.
    const float reach = d_ + (d_ + a) * 1e-5f;
    const float cell = std::fmax(reach / kCellsPerReach, (a + a) / static_cast<float>(kMaxCells - 6));
    const float ratio = reach / cell; // at most kCellsPerReach
    const int K = static_cast<int>(ratio) + 1;

    // The cube plus half a cell is the interior; K + 1 cells of border
    // around it keep every neighbourhood of an interior cell on the grid.
    interior_ = a + 0.5f * cell;
    cells_ = static_cast<int>(std::ceil((a + a) / cell)) + 2 * K + 2;
    low_ = -a - static_cast<float>(K + 1) * cell;
    inverse_ = 1.0f / cell;
    head_.assign(static_cast<size_t>(cells_) * static_cast<size_t>(cells_) * static_cast<size_t>(cells_), -1);

    rows_.assign(static_cast<size_t>(cells_) * static_cast<size_t>(cells_), 0);

    // Every cell whose gap to the own cell (in cells, per axis |o| - 1) is
    // within the reach, shortened a little for rounding; rows nearest first.
    auto gap = [](int o) {
        const float g = std::fmax(static_cast<float>(std::abs(o) - 1) - 1e-3f, 0.0f);
        return g * g;
    };
    struct Ranked {
        float gap;
        Row row;
    };
    std::vector<Ranked> ranked;
    for (int x = -K; x <= K; ++x)
        for (int y = -K; y <= K; ++y) {
            const float g = gap(x) + gap(y);
            int z = -1;
            while (z < K && g + gap(z + 1) <= ratio * ratio)
                ++z;
            if (z >= 0)
                ranked.push_back({g, {static_cast<std::ptrdiff_t>(x) * cells_ + y, z}});
        }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& l, const Ranked& r) { return l.gap < r.gap; });
    for (const Ranked& r : ranked)
        around_.push_back(r.row);

    // Fine cells a quarter of the distance wide, at most kMaxFine a side (a
    // bit each; finer ones cost more to cover than they save); coarser than
    // half the distance they would hardly ever lie wholly within a point's
    // reach.
    fineSize_ = std::fmax(0.25f * d_, (interior_ + interior_) / static_cast<float>(kMaxFine));
    if (fineSize_ <= 0.5f * d_) {
        fine_ = std::min(kMaxFine, static_cast<int>(std::ceil((interior_ + interior_) / fineSize_)));
        fineEnd_ = static_cast<float>(fine_);
        fineLow_ = -interior_;
        fineInverse_ = 1.0f / fineSize_;
        covered_.assign(static_cast<size_t>(fine_) * static_cast<size_t>(fine_), 0);
    }
    binned_ = true;
}

// Marks the fine cells that lie, widened by a margin for the rounding of
// lookups, wholly within 0.999 d of p: any candidate found in one is nearer
// to p than d by far more than the distance test's rounding.
void DartBoard::cover(const Vec3& p)
{
    const float r = d_ * 0.999f;
    const float margin = fineSize_ * 1e-3f;
    // The farthest any point of cell `cell` lies from v along one axis, squared.
    auto far = [&](int cell, float v) {
        const float lo = fineLow_ + static_cast<float>(cell) * fineSize_ - margin;
        const float hi = lo + fineSize_ + margin + margin;
        const float a = std::fabs(lo - v), b = std::fabs(hi - v);
        return a > b ? a * a : b * b;
    };
    const int j0 = fineCellOf(p.y - r), j1 = fineCellOf(p.y + r);
    // The cells span 2r at most, at least a quarter of d wide: 9 of them.
    float fy[10];
    for (int j = j0; j <= j1 && j - j0 < 10; ++j)
        fy[j - j0] = far(j, p.y);
    for (int i = fineCellOf(p.x - r); i <= fineCellOf(p.x + r); ++i) {
        const float left = r * r - far(i, p.x);
        if (!(left > 0.0f))
            continue;
        for (int j = j0; j <= j1 && j - j0 < 10; ++j) {
            const float rest = left - fy[j - j0];
            if (!(rest > 0.0f))
                continue;
            const float s = std::sqrt(rest);
            // Cells k with k >= t0 and k + 1 <= t1, kept on the grid.
            const float t0 = (p.z - s + margin - fineLow_) * fineInverse_;
            const float t1 = (p.z + s - margin - fineLow_) * fineInverse_;
            if (!(t0 < fineEnd_) || !(t1 >= 1.0f))
                continue;
            int first = t0 > 0.0f ? static_cast<int>(t0) : 0;
            if (static_cast<float>(first) < t0)
                ++first;
            const int last = std::min(static_cast<int>(t1) - 1, fine_ - 1);
            if (first > last)
                continue;
            const uint64_t bits = ((uint64_t{2} << (last - first)) - 1) << first;
            covered_[static_cast<size_t>(i * fine_ + j)] |= bits;
        }
    }
}

bool DartBoard::keepsDistance(const Vec3& c)
{
    if (!binned_ || !inside(c)) {
        for (const Vec3& p : points_)
            if (tooNear(c, p))
                return false;
        return true;
    }
    const std::ptrdiff_t own = rowAt(c);
    const int z = cellOf(c.z);
    for (const Row& r : around_) {
        const std::ptrdiff_t row = own + r.at;
        uint64_t occupied = (rows_[static_cast<size_t>(row)] >> (z - r.reach)) & ((uint64_t{2} << (2 * r.reach)) - 1);
        while (occupied) {
            const int cell = z - r.reach + std::countr_zero(occupied);
            occupied &= occupied - 1;
            for (int32_t i = head_[static_cast<size_t>(row * cells_ + cell)]; i >= 0;
                 i = next_[static_cast<size_t>(i)])
                if (tooNear(c, points_[static_cast<size_t>(i)]))
                    return false;
        }
    }
    for (const int32_t i : strays_)
        if (tooNear(c, points_[static_cast<size_t>(i)]))
            return false;
    return true;
}

bool DartBoard::tryAddUncovered(const Vec3& c)
{
    if (!keepsDistance(c))
        return false;
    const auto index = static_cast<int32_t>(points_.size());
    if (binned_ && inside(c)) {
        const std::ptrdiff_t row = rowAt(c);
        const int z = cellOf(c.z);
        const auto own = static_cast<size_t>(row * cells_ + z);
        next_.resize(points_.size(), -1);
        next_.push_back(head_[own]);
        head_[own] = index;
        rows_[static_cast<size_t>(row)] |= uint64_t{1} << z;
        if (fine_ > 0)
            cover(c);
    } else if (binned_) {
        strays_.push_back(index);
    }
    points_.push_back(c);
    return true;
}

size_t DartBoard::tryAddAll(const float* zyx, size_t count, size_t n)
{
    for (size_t k = 0; k < count; ++k) {
        const Vec3 c(zyx[3 * k + 2], zyx[3 * k + 1], zyx[3 * k]);
        if (covered(c))
            continue;
        if (tryAddUncovered(c) && points_.size() >= n)
            return k + 1;
    }
    return count;
}

void DartBoard::throwDarts(draws::UniformFloats& u, int64_t n, int64_t attempts)
{
    const auto want = static_cast<size_t>(std::max<int64_t>(n, 0));
    for (int64_t t = 0; t < attempts && points_.size() < want;) {
        const std::span<const float> drawn = u.pending();
        if (drawn.size() < 3) { // a candidate across two blocks
            const float z = u(), y = u(), x = u();
            tryAdd(Vec3(x, y, z));
            ++t;
            continue;
        }
        const auto whole = static_cast<int64_t>(drawn.size() / 3);
        const size_t tried = tryAddAll(drawn.data(), static_cast<size_t>(std::min(whole, attempts - t)), want);
        u.skip(3 * tried);
        t += static_cast<int64_t>(tried);
    }
}
