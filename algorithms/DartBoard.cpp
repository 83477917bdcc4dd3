#include "algorithms/DartBoard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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
    hintSide_ = (cells_ + 1) / 2;
    hints_.assign(static_cast<size_t>(hintSide_) * static_cast<size_t>(hintSide_) * static_cast<size_t>(hintSide_), -1);

    // Every cell whose gap to the candidate is within the reach, shortened
    // a little for rounding; rows nearest first. Per axis the gap is |o| - 1
    // cells toward the half of its own cell that the candidate is in and
    // |o| - 1/2 away from it, so each octant of the cell has its own list.
    auto gap = [](int o, bool upper) {
        const bool toward = (o > 0) == upper;
        const float g = o == 0 ? 0.0f : static_cast<float>(std::abs(o)) - (toward ? 1.0f : 0.5f);
        const float shortened = std::fmax(g - 1e-3f, 0.0f);
        return shortened * shortened;
    };
    struct Ranked {
        float gap;
        Row row;
    };
    for (int octant = 0; octant < 8; ++octant) {
        const bool ux = octant & 4, uy = octant & 2, uz = octant & 1;
        std::vector<Ranked> ranked;
        for (int x = -K; x <= K; ++x)
            for (int y = -K; y <= K; ++y) {
                const float g = gap(x, ux) + gap(y, uy);
                if (g > ratio * ratio)
                    continue;
                int below = 0, above = 0;
                while (below < K && g + gap(-(below + 1), uz) <= ratio * ratio)
                    ++below;
                while (above < K && g + gap(above + 1, uz) <= ratio * ratio)
                    ++above;
                const uint64_t window = (uint64_t{2} << (below + above)) - 1;
                ranked.push_back({g, {static_cast<std::ptrdiff_t>(x) * cells_ + y, below, window}});
            }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const Ranked& l, const Ranked& r) { return l.gap < r.gap; });
        for (const Ranked& r : ranked)
            around_[octant].push_back(r.row);
    }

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
    // The cell and which half of it the candidate is in, per axis.
    const float tx = (c.x - low_) * inverse_, ty = (c.y - low_) * inverse_, tz = (c.z - low_) * inverse_;
    const int x = static_cast<int>(tx), y = static_cast<int>(ty), z = static_cast<int>(tz);
    const int octant = (tx - static_cast<float>(x) >= 0.5f ? 4 : 0) + (ty - static_cast<float>(y) >= 0.5f ? 2 : 0) +
                       (tz - static_cast<float>(z) >= 0.5f ? 1 : 0);
    // Near candidates are mostly refused by the same point: the last one
    // that refused a candidate in this block of 2 x 2 x 2 cells goes first.
    int32_t& hint = hints_[static_cast<size_t>(((x >> 1) * hintSide_ + (y >> 1)) * hintSide_ + (z >> 1))];
    if (hint >= 0 && tooNear(c, points_[static_cast<size_t>(hint)]))
        return false;
    const std::ptrdiff_t own = static_cast<std::ptrdiff_t>(x) * cells_ + y;
    for (const Row& r : around_[octant]) {
        const std::ptrdiff_t row = own + r.at;
        uint64_t occupied = (rows_[static_cast<size_t>(row)] >> (z - r.below)) & r.window;
        while (occupied) {
            const int cell = z - r.below + std::countr_zero(occupied);
            occupied &= occupied - 1;
            for (int32_t i = head_[static_cast<size_t>(row * cells_ + cell)]; i >= 0;
                 i = next_[static_cast<size_t>(i)])
                if (tooNear(c, points_[static_cast<size_t>(i)])) {
                    hint = i;
                    return false;
                }
        }
    }
    for (const int32_t i : strays_)
        if (tooNear(c, points_[static_cast<size_t>(i)])) {
            hint = i;
            return false;
        }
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

// For each of count candidates stored z, y, x, the covered bit that
// covered() would read, as row * 64 + z, or -1 off the fine grid; four
// candidates at a time. Only the grid's fixed geometry goes in, so keys stay
// valid while points are kept.
void DartBoard::fineKeys(const float* zyx, size_t count, int32_t* keys) const
{
    using Floats = float __attribute__((vector_size(16)));
    using Ints = int32_t __attribute__((vector_size(16)));
    const Floats low = Floats{} + fineLow_, inverse = Floats{} + fineInverse_, end = Floats{} + fineEnd_;
    const Floats side = Floats{} + static_cast<float>(fine_);
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        Floats a, b, c; // z0 y0 x0 z1 | y1 x1 z2 y2 | x2 z3 y3 x3
        std::memcpy(&a, zyx + 3 * k, sizeof a);
        std::memcpy(&b, zyx + 3 * k + 4, sizeof b);
        std::memcpy(&c, zyx + 3 * k + 8, sizeof c);
        const Floats zab = __builtin_shufflevector(a, b, 0, 3, 6, 6), yab = __builtin_shufflevector(a, b, 1, 4, 7, 7);
        const Floats xab = __builtin_shufflevector(a, b, 2, 5, 5, 5);
        const Floats x = (__builtin_shufflevector(xab, c, 0, 1, 4, 7) - low) * inverse;
        const Floats y = (__builtin_shufflevector(yab, c, 0, 1, 2, 6) - low) * inverse;
        const Floats z = (__builtin_shufflevector(zab, c, 0, 1, 2, 5) - low) * inverse;
        const Ints on = (x >= 0.0f) & (x < end) & (y >= 0.0f) & (y < end) & (z >= 0.0f) & (z < end);
        // Off the grid (NaN too) the lane converts 0 instead, then gives -1.
        const Ints ix = __builtin_convertvector(on ? x : Floats{}, Ints);
        const Ints iy = __builtin_convertvector(on ? y : Floats{}, Ints);
        const Ints iz = __builtin_convertvector(on ? z : Floats{}, Ints);
        // Whole numbers below 2^24: exact in float.
        const Floats row = __builtin_convertvector(ix, Floats) * side + __builtin_convertvector(iy, Floats);
        const Ints key = (__builtin_convertvector(row * 64.0f, Ints) + iz) | ~on;
        std::memcpy(keys + k, &key, sizeof key);
    }
    for (; k < count; ++k) {
        const float x = (zyx[3 * k + 2] - fineLow_) * fineInverse_;
        const float y = (zyx[3 * k + 1] - fineLow_) * fineInverse_;
        const float z = (zyx[3 * k] - fineLow_) * fineInverse_;
        const bool on = (x >= 0.0f) & (x < fineEnd_) & (y >= 0.0f) & (y < fineEnd_) & (z >= 0.0f) & (z < fineEnd_);
        keys[k] = on ? (static_cast<int>(x) * fine_ + static_cast<int>(y)) * 64 + static_cast<int>(z) : -1;
    }
}

size_t DartBoard::tryAddAll(const float* zyx, size_t count, size_t n)
{
    constexpr size_t kBatch = 256;
    int32_t keys[kBatch];
    for (size_t start = 0; start < count; start += kBatch) {
        const size_t m = std::min(kBatch, count - start);
        const float* batch = zyx + 3 * start;
        fineKeys(batch, m, keys);
        for (size_t k = 0; k < m; ++k) {
            const int32_t key = keys[k];
            if (key >= 0 && (covered_[static_cast<size_t>(key >> 6)] >> (key & 63)) & 1u)
                continue;
            if (tryAddUncovered(Vec3(batch[3 * k + 2], batch[3 * k + 1], batch[3 * k])) && points_.size() >= n)
                return start + k + 1;
        }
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
