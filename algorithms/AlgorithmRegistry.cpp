/*
 * Builds the algorithm list that the user sees. Each family appends its records, the records are
 * grouped by category, and the groups are emitted in the fixed order of getCategories. Within a
 * group, records are sorted by name, except in PRIMITIVES and MODIFIERS.
 */
#include "algorithms/AlgorithmRegistry.h"

#include <QMap>

#include <algorithm>

QStringList AlgorithmRegistry::getCategories()
{
    return {
        QStringLiteral("PRIMITIVES"),   QStringLiteral("MODIFIERS"),     QStringLiteral("PLATONIC SOLIDS"),
        QStringLiteral("PARAMETRIC SURFACES"), QStringLiteral("TOPOLOGY"), QStringLiteral("MINIMAL SURFACES"),
        QStringLiteral("ORGANIC"),      QStringLiteral("FRACTALS"),      QStringLiteral("ARCHITECTURAL"),
        QStringLiteral("MECHANICAL"),   QStringLiteral("STRUCTURAL"),    QStringLiteral("TESSELLATIONS"),
        QStringLiteral("COMPUTATIONAL"), QStringLiteral("ATTRACTORS"),   QStringLiteral("POINT CLOUD"),
    };
}

QList<AlgorithmMetadata> AlgorithmRegistry::getAllAlgorithms()
{
    QList<AlgorithmMetadata> built;
    appendPrimitiveRecords(built);
    appendModifierRecords(built);
    appendParametricRecords(built);
    appendMinimalRecords(built);
    appendOrganicRecords(built);
    appendFractalRecords(built);
    appendStructureRecords(built);
    appendTessellationRecords(built);
    appendComputationalRecords(built);
    appendPointCloudRecords(built);

    // QMap orders its keys alphabetically, so the display order comes from the loop over
    // getCategories, not from this map.
    QMap<QString, QList<AlgorithmMetadata>> byCategory;
    for (const AlgorithmMetadata& record : built)
        byCategory[record.category].append(record);

    QList<AlgorithmMetadata> result;
    for (const QString& category : getCategories()) {
        const auto it = byCategory.constFind(category);
        // A listed category without records is skipped, and a record whose category is not one of
        // the fifteen names never reaches the result.
        if (it == byCategory.constEnd())
            continue;
        QList<AlgorithmMetadata> records = *it;
        // These two keep the order in which they were built.
        if (category != QLatin1String("PRIMITIVES") && category != QLatin1String("MODIFIERS")) {
            // A stable sort keeps build order among equal names, and QString compares by character
            // code, so uppercase letters sort before lowercase.
            std::stable_sort(records.begin(), records.end(),
                             [](const AlgorithmMetadata& a, const AlgorithmMetadata& b) { return a.name < b.name; });
        }
        result.append(records);
    }
    return result;
}
