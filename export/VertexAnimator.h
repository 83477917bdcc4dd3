#pragma once

#include "geometry/Mesh.h"
#include "geometry/Vec3.h"

#include <vector>

// One snapshot of every vertex position, in vertex order.
struct KeyFrame {
    float time = 0.0f;
    std::vector<Vec3> positions;
};

// Key-frame playback and five in-place deformations. Each operation that
// moves vertices ends by recomputing the mesh's normals.
class VertexAnimator {
public:
    VertexAnimator() = default;

    // Copies the mesh's positions as a frame at `time`; keeps the frames sorted
    // by time and makes the duration the last frame's time.
    void addKeyFrame(float time, const Mesh& mesh);
    bool hasKeyFrames() const { return !keyFrames.empty(); }

    // a·(1 − t) + b·t
    Vec3 interpolate(const Vec3& a, const Vec3& b, float t) const;
    // The frame that starts the segment holding the effective time of t, or −1
    // when there is no segment (fewer than two frames).
    int findKeyFrameIndex(float t) const;
    // Moves the mesh's vertices to the frames' positions at time t.
    void applyAnimation(Mesh& mesh, float t) const;

    // y += sin(frequency·x + time)·amplitude
    void animateWave(Mesh& mesh, float time, float amplitude, float frequency) const;
    // Rotation about Y by (amount·time)·y.
    void animateTwist(Mesh& mesh, float time, float amount) const;
    // Rotation about X by (sin(time)·amount)·x.
    void animateBend(Mesh& mesh, float time, float amount) const;
    // Scale about the origin by 1 + amount·sin(2π·time).
    void animatePulse(Mesh& mesh, float time, float amount) const;
    // y += cos(time + 10z)·sin(10x + time)·amount
    void animateNoise(Mesh& mesh, float time, float amount) const;

    std::vector<KeyFrame> keyFrames; // sorted by ascending time
    bool looping = false;
    float duration = 1.0f; // seconds

private:
    float effectiveTime(float t) const;
};
