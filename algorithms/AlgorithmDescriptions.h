#pragma once

#include <QMap>
#include <QString>

// The long help text of each algorithm, keyed by its display name.
class AlgorithmDescriptions {
public:
    AlgorithmDescriptions() = delete;

    static QString getDetailedDescription(const QString& name);
};

// Each family's texts, keyed by display name (algorithms/descriptions/). One paragraph each,
// no line breaks, and no raw angle brackets or ampersands: the tool tip renders them as rich text.
void addPrimitiveDescriptions(QMap<QString, QString>& descriptions);
void addParametricDescriptions(QMap<QString, QString>& descriptions);
void addMinimalDescriptions(QMap<QString, QString>& descriptions);
void addOrganicDescriptions(QMap<QString, QString>& descriptions);
void addFractalDescriptions(QMap<QString, QString>& descriptions);
void addStructureDescriptions(QMap<QString, QString>& descriptions);
void addTessellationDescriptions(QMap<QString, QString>& descriptions);
void addComputationalDescriptions(QMap<QString, QString>& descriptions);
void addModifierDescriptions(QMap<QString, QString>& descriptions);
void addPointCloudDescriptions(QMap<QString, QString>& descriptions);
