#pragma once

#include <cmath>

// Three single-precision components; +Y is up.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed.
    constexpr Vec3 cross(const Vec3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // v / |v|, or v itself where |v| is not above 0: zero, too small to
    // square in float, or NaN. Normalisations that fall back to anything
    // else, or test another threshold, keep their own guard.
    Vec3 normalizedUnlessZero() const
    {
        const float len = length();
        return len > 0.0f ? Vec3(x / len, y / len, z / len) : *this;
    }
    // The same, but (0, 0, 0) where |v| is not above 0.
    Vec3 normalizedOrZero() const
    {
        const float len = length();
        return len > 0.0f ? Vec3(x / len, y / len, z / len) : Vec3();
    }
};
