#pragma once

// The kept points of dart throwing: a candidate is kept when no kept point
// lies nearer to it than the minimum distance. Kept points are binned in a
// grid of cells at least that distance wide, so a candidate is tested only
// against the points of its own cell and the 26 around it; the decisions are
// those of testing every kept point. Once the cube fills up nearly every
// candidate is refused, so a finer grid, a quarter of the distance wide,
// marks the cells that lie wholly within 0.999 of the distance of a kept
// point: a candidate in one of them is refused without a test. That keeps
// Poisson Disk at its maximum within a frame; the cells alone take more.

#include "geometry/Vec3.h"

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
    bool tryAdd(const Vec3& c);

    // Dart throwing: up to `attempts` candidates from next(), tried in turn
    // until n points are kept.
    template <class Next>
    void throwDarts(Next next, int64_t n, int64_t attempts)
    {
        for (int64_t t = 0; t < attempts && static_cast<int64_t>(points_.size()) < n; ++t)
            tryAdd(next());
    }

    const std::vector<Vec3>& points() const { return points_; }
    std::vector<Vec3> takePoints() { return std::move(points_); }

private:
    struct Grid {
        int side = 0; // cells per axis (0: no grid)
        float low = 0.0f, size = 0.0f, inverse = 0.0f;
        // The cell of v, clamped to the grid (NaN to the first).
        int cellOf(float v) const;
    };
    bool keepsDistance(const Vec3& c) const;
    bool covered(const Vec3& c) const;
    void cover(const Vec3& p);
    size_t cellIndex(int x, int y, int z) const
    {
        const auto side = static_cast<size_t>(grid_.side);
        return (static_cast<size_t>(x) * side + static_cast<size_t>(y)) * side + static_cast<size_t>(z);
    }

    float d_;
    Grid grid_;                  // without one, every kept point is tested
    std::vector<int32_t> head_;  // per cell, the last point binned there (-1: none)
    std::vector<int32_t> next_;  // per kept point, the previous one in its cell
    Grid fine_;                  // without one, nothing is covered
    std::vector<uint64_t> covered_; // per fine row along z, a bit per covered cell
    std::vector<Vec3> points_;
};
