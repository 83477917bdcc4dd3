#pragma once

// The largest mesh the window accepts from a generator or the stack. Beyond
// it the viewport's copy and draw array alone would need several gigabytes;
// the window refuses the result and keeps the mesh it shows.

#include <QString>

#include <cstdint>

namespace meshbudget {

inline constexpr std::uint64_t kLimit = 25'000'000;

inline bool within(std::uint64_t vertices, std::uint64_t triangles)
{
    return vertices <= kLimit && triangles <= kLimit;
}

inline const QString kTitle = QStringLiteral("Mesh Too Large");

// `what` names the algorithm or stack step that asked for the mesh.
inline QString refusal(std::uint64_t vertices, std::uint64_t triangles, const QString& what)
{
    return QStringLiteral("\"%1\" would build a mesh of about %2 million vertices and %3 million triangles, "
                          "more than the %4 million this window can hold safely. The previous mesh is kept.")
        .arg(what)
        .arg(static_cast<double>(vertices) / 1e6, 0, 'f', 1)
        .arg(static_cast<double>(triangles) / 1e6, 0, 'f', 1)
        .arg(kLimit / 1000000);
}

} // namespace meshbudget
