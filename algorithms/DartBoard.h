#pragma once

// The kept points of dart throwing: a candidate is kept when no kept point
// lies nearer to it than the minimum distance. Kept points are binned in a
// uniform grid of cells a little over half that distance wide (so a cell
// mostly holds one), each row of cells along z with a mask of the occupied
// ones. A candidate is tested against the occupied cells around its own, the
// nearest rows first, until one point is too near; the decisions are those
// of testing every kept point. A finer grid, a quarter of the distance wide,
// marks the cells that lie wholly within 0.999 of the distance of a kept
// point: a candidate in one of them is refused without a test, inline, and
// once the cube fills up that is nearly every candidate.

#include "geometry/RandomDraws.h"
#include "geometry/Vec3.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class DartBoard {
public:
    // Candidates are expected in the cube [-extent, extent]^3; others are
    // still decided correctly, only more slowly.
    DartBoard(float extent, float minDistance);

    // Keeps c and returns true when every kept point is at least the
    // minimum distance from it ((c - p).length() >= minDistance).
    bool tryAdd(const Vec3& c) { return !covered(c) && tryAddUncovered(c); }

    // Dart throwing: up to `attempts` candidates from u, each z, then y,
    // then x, tried in turn until n points are kept.
    void throwDarts(draws::UniformFloats& u, int64_t n, int64_t attempts);

    const std::vector<Vec3>& points() const { return points_; }
    std::vector<Vec3> takePoints() { return std::move(points_); }
    // Distance tests made so far.
    uint64_t tests() const { return tests_; }

private:
    // Defined here so that they inline into the search loop.
    int cellOf(float v) const { return static_cast<int>((v - low_) * inverse_); }
    std::ptrdiff_t rowAt(const Vec3& c) const
    {
        return static_cast<std::ptrdiff_t>(cellOf(c.x)) * cells_ + cellOf(c.y);
    }
    bool inside(const Vec3& c) const
    {
        return std::fabs(c.x) <= interior_ && std::fabs(c.y) <= interior_ && std::fabs(c.z) <= interior_;
    }
    bool tooNear(const Vec3& c, const Vec3& p)
    {
        ++tests_;
        return (c - p).length() < d_;
    }
    bool keepsDistance(const Vec3& c);
    bool tryAddUncovered(const Vec3& c);
    // Tries `count` candidates stored z, y, x until n points are kept;
    // returns how many were tried.
    size_t tryAddAll(const float* zyx, size_t count, size_t n);
    void fineKeys(const float* zyx, size_t count, int32_t* keys) const;
    int fineCellOf(float v) const
    {
        const float t = (v - fineLow_) * fineInverse_;
        const auto last = static_cast<float>(fine_ - 1);
        return t > 0.0f ? static_cast<int>(t < last ? t : last) : 0;
    }
    // Off the fine grid (or without one, or NaN) nothing is covered.
    bool covered(const Vec3& c) const
    {
        const float x = (c.x - fineLow_) * fineInverse_;
        const float y = (c.y - fineLow_) * fineInverse_;
        const float z = (c.z - fineLow_) * fineInverse_;
        // One branch for the six bounds: nearly every candidate is inside.
        if (!((x >= 0.0f) & (x < fineEnd_) & (y >= 0.0f) & (y < fineEnd_) & (z >= 0.0f) & (z < fineEnd_)))
            return false;
        const uint64_t row = covered_[static_cast<size_t>(static_cast<int>(x) * fine_ + static_cast<int>(y))];
        return (row >> static_cast<int>(z)) & 1u;
    }
    void cover(const Vec3& p);

    float d_;
    bool binned_ = false;        // false: every kept point is tested
    float interior_ = 0.0f;      // candidates within it on every axis use the grid
    float low_ = 0.0f;           // the grid's low corner on every axis
    float inverse_ = 0.0f;       // cells per unit
    int cells_ = 0;              // per axis
    struct Row {
        std::ptrdiff_t at; // offset of the row from the own one
        int below;         // cells searched below the own z
        uint64_t window;   // the cells searched, from the lowest
    };
    std::vector<Row> around_[8]; // per octant of a cell, rows that can hold a near point, nearest first
    std::vector<uint64_t> rows_; // per row along z, the occupied cells
    std::vector<int32_t> head_;  // per cell, the last point binned there (-1: none)
    std::vector<int32_t> next_;  // per kept point, the previous one in its cell
    std::vector<int32_t> strays_; // kept points outside the interior, tested always
    int hintSide_ = 0;           // blocks of 2 x 2 x 2 cells per axis
    std::vector<int32_t> hints_; // per block, the point that last refused a candidate there (-1: none)
    int fine_ = 0;               // fine cells per axis over the interior (0: none)
    float fineEnd_ = 0.0f;       // fine_ as a float
    float fineLow_ = 0.0f, fineSize_ = 0.0f, fineInverse_ = 0.0f;
    std::vector<uint64_t> covered_; // per fine row along z, the covered cells
    std::vector<Vec3> points_;
    uint64_t tests_ = 0;
};
