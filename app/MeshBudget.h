#pragma once

// The window's side of the mesh budget: the warnings it shows when a result
// would not fit, or when building one failed. Either way the window keeps
// the mesh it shows.

#include "algorithms/MeshSize.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>

namespace meshbudget {

using meshsize::MeshSize;

inline bool within(const MeshSize& size, std::uint64_t sideBytes = 0)
{
    return meshsize::withinBudget(size, sideBytes);
}

inline const QString kTitle = QStringLiteral("Mesh Too Large");

// A figure past the budget reads as more than it: where tenths would round
// it down to the budget, it is given in hundredths, rounded up.
inline QString gigabytes(std::uint64_t bytes)
{
    const double figure = static_cast<double>(bytes) / 1e9;
    const QString tenths = QString::number(figure, 'f', 1);
    if (bytes > meshsize::kBudgetBytes && tenths.toDouble() * 1e9 <= static_cast<double>(meshsize::kBudgetBytes))
        return QString::number(std::ceil(figure * 100.0) / 100.0, 'f', 2);
    return tenths;
}

// `what` names the algorithm or stack step that asked for the mesh.
inline QString refusal(const MeshSize& size, std::uint64_t sideBytes, const QString& what)
{
    return QStringLiteral("\"%1\" would build a mesh of about %2 million vertices and %3 million triangles, "
                          "needing about %4 GB to build and show, more than the %5 GB this window can hold "
                          "safely. The previous mesh is kept.")
        .arg(what)
        .arg(static_cast<double>(size.vertices) / 1e6, 0, 'f', 1)
        .arg(static_cast<double>(size.triangles) / 1e6, 0, 'f', 1)
        .arg(gigabytes(meshsize::pathBytes(size, sideBytes)))
        .arg(meshsize::kBudgetBytes / 1'000'000'000);
}

struct Warning {
    QString title;
    QString text;
};

inline Warning tooLarge(const MeshSize& size, std::uint64_t sideBytes, const QString& what)
{
    return {kTitle, refusal(size, sideBytes, what)};
}

// A step that threw: running out of memory, or a list longer than a vector
// can hold, is a mesh too large; anything else a failure of its own.
inline Warning failure(const std::exception& error, const QString& what)
{
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr || dynamic_cast<const std::length_error*>(&error) != nullptr)
        return {kTitle, QStringLiteral("\"%1\" ran out of memory building its mesh. The previous mesh is kept.").arg(what)};
    return {QStringLiteral("Mesh Failed"),
            QStringLiteral("\"%1\" could not build its mesh (%2). The previous mesh is kept.")
                .arg(what, QString::fromLocal8Bit(error.what()))};
}

// For tests only: when set, runs at the start of every guarded step with the
// step's name, so that a test can make that step throw as a failing
// allocation would. Nothing in the program sets it.
inline void (*stepFaultForTesting)(const QString& what) = nullptr;

inline void runStepFault(const QString& what)
{
    if (stepFaultForTesting != nullptr)
        stepFaultForTesting(what);
}

} // namespace meshbudget
