/*
 * Stores snapshots of a mesh's vertex positions as key frames sorted by time, and plays them back
 * by blending linearly between the two frames around a wrapped or clamped time. addKeyFrame keeps
 * keyFrames and duration in step. applyAnimation asks findKeyFrameIndex for the segment, and both
 * use effectiveTime, so they agree on the time used. The five deformations move vertices in place
 * by fixed formulas, and each ends with computeNormals.
 */
#include "export/VertexAnimator.h"

#include "geometry/Angles.h"

#include <algorithm>
#include <cmath>

void VertexAnimator::addKeyFrame(float time, const Mesh& mesh)
{
    KeyFrame frame;
    frame.time = time;
    frame.positions.reserve(mesh.vertices.size());
    for (const Vertex& v : mesh.vertices)
        frame.positions.push_back(v.position);
    keyFrames.push_back(std::move(frame));
    // Re-sorting after every addition keeps the frames in time order, which the segment scan in
    // findKeyFrameIndex depends on.
    std::sort(keyFrames.begin(), keyFrames.end(),
              [](const KeyFrame& a, const KeyFrame& b) { return a.time < b.time; });
    duration = keyFrames.back().time;
}

Vec3 VertexAnimator::interpolate(const Vec3& a, const Vec3& b, float t) const
{
    const float s = 1.0f - t;
    return {a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t};
}

// Wrapped (looping) or clamped to 0..duration, then kept within the frames'
// times, so that no segment is ever extrapolated.
float VertexAnimator::effectiveTime(float t) const
{
    float tau = std::isnan(t) ? 0.0f : t;
    if (looping && duration > 0.0f && std::isfinite(duration)) {
        // Example: with duration 2, t = 5 wraps to 1, and t = −0.5 gives −0.5 from fmod, which
        // then becomes 1.5.
        tau = std::fmod(tau, duration);
        if (!std::isfinite(tau))
            tau = 0.0f;
        else if (tau < 0.0f)
            tau += duration; // a loop runs on backwards from its end
    } else {
        if (tau < 0.0f)
            tau = 0.0f;
        if (tau > duration)
            tau = duration;
    }
    // Example: with frames at 0.5 and 2 and no looping, t = 0.2 becomes 0.5.
    if (!keyFrames.empty()) {
        tau = std::max(tau, keyFrames.front().time);
        tau = std::min(tau, keyFrames.back().time);
    }
    return tau;
}

int VertexAnimator::findKeyFrameIndex(float t) const
{
    const int n = static_cast<int>(keyFrames.size());
    if (n == 0)
        return -1;
    const float tau = effectiveTime(t);
    for (int i = 0; i + 1 < n; ++i)
        if (keyFrames[i].time <= tau && tau < keyFrames[i + 1].time)
            return i;
    // Reached when the time equals the last frame's time, or there is a single frame (n − 2 = −1).
    // Example: with frames at 0, 1 and 2 and time 2, the result is 1 and alpha is 1, so the last
    // frame is shown.
    return n - 2;
}

void VertexAnimator::applyAnimation(Mesh& mesh, float t) const
{
    const int i = findKeyFrameIndex(t);
    if (i < 0)
        return;
    const KeyFrame& from = keyFrames[static_cast<size_t>(i)];
    const KeyFrame& to = keyFrames[static_cast<size_t>(i) + 1];
    const float span = to.time - from.time;
    // Frames at the same time: show the later one rather than divide by zero.
    const float alpha = span > 0.0f ? (effectiveTime(t) - from.time) / span : 1.0f;
    // When the counts differ, vertices beyond the shortest list keep their current positions.
    const size_t count = std::min({mesh.vertices.size(), from.positions.size(), to.positions.size()});
    for (size_t v = 0; v < count; ++v)
        mesh.vertices[v].position = interpolate(from.positions[v], to.positions[v], alpha);
    mesh.computeNormals();
}

void VertexAnimator::animateWave(Mesh& mesh, float time, float amplitude, float frequency) const
{
    for (Vertex& v : mesh.vertices)
        v.position.y = std::sin(frequency * v.position.x + time) * amplitude + v.position.y;
    mesh.computeNormals();
}

void VertexAnimator::animateTwist(Mesh& mesh, float time, float amount) const
{
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        // The angle grows with height: vertices at y = 0 never turn.
        const float theta = (amount * time) * p.y;
        const float c = std::cos(theta), s = std::sin(theta);
        const float x = p.x, z = p.z;
        p.x = x * c - z * s;
        p.z = x * s + z * c;
    }
    mesh.computeNormals();
}

void VertexAnimator::animateBend(Mesh& mesh, float time, float amount) const
{
    const float strength = std::sin(time) * amount;
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        // The angle grows with x, and strength swings between −amount and amount as time goes on.
        const float theta = strength * p.x;
        const float c = std::cos(theta), s = std::sin(theta);
        const float y = p.y, z = p.z;
        p.y = y * c - z * s;
        p.z = y * s + z * c;
    }
    mesh.computeNormals();
}

void VertexAnimator::animatePulse(Mesh& mesh, float time, float amount) const
{
    // The phase and the factor are formed in double and rounded once.
    const float twoTime = 2.0f * time;
    // Example: at time 0.25 the sine is 1, so the mesh is scaled by 1 + amount.
    const auto f = static_cast<float>(
        1.0 + static_cast<double>(amount) * std::sin(static_cast<double>(twoTime) * angles::kPi));
    for (Vertex& v : mesh.vertices)
        v.position = Vec3(v.position.x * f, v.position.y * f, v.position.z * f);
    mesh.computeNormals();
}

void VertexAnimator::animateNoise(Mesh& mesh, float time, float amount) const
{
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        p.y = std::cos(time + 10.0f * p.z) * std::sin(10.0f * p.x + time) * amount + p.y;
    }
    mesh.computeNormals();
}
