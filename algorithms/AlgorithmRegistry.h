#pragma once

#include "algorithms/AlgorithmLibrary.h"

#include <QList>
#include <QString>
#include <QStringList>

// One row of the algorithm list as the user sees it.
struct AlgorithmMetadata {
    QString name;
    QString category;
    QString description;
    AlgorithmLibrary::AlgorithmType type;
};

class AlgorithmRegistry {
public:
    AlgorithmRegistry() = delete;

    // The fifteen categories in display order.
    static QStringList getCategories();
    // All records, grouped by category; sorted by name except in the two fixed categories.
    static QList<AlgorithmMetadata> getAllAlgorithms();
};

// Each family's records, in its build order (algorithms/entries/).
void appendPrimitiveRecords(QList<AlgorithmMetadata>& records);
void appendParametricRecords(QList<AlgorithmMetadata>& records);
void appendMinimalRecords(QList<AlgorithmMetadata>& records);
void appendOrganicRecords(QList<AlgorithmMetadata>& records);
void appendFractalRecords(QList<AlgorithmMetadata>& records);
void appendStructureRecords(QList<AlgorithmMetadata>& records);
void appendTessellationRecords(QList<AlgorithmMetadata>& records);
void appendComputationalRecords(QList<AlgorithmMetadata>& records);
void appendModifierRecords(QList<AlgorithmMetadata>& records);
void appendPointCloudRecords(QList<AlgorithmMetadata>& records);
