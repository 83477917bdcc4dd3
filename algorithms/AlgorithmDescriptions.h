#pragma once

#include <QMap>
#include <QString>

// The long help text of each algorithm, keyed by its display name.
class AlgorithmDescriptions {
public:
    AlgorithmDescriptions() = delete;

    static QString getDetailedDescription(const QString& name);
};

// The texts, filled once by category group (algorithms/descriptions/).
void addShapeDescriptions(QMap<QString, QString>& descriptions);    // primitives to organic
void addProcessDescriptions(QMap<QString, QString>& descriptions);  // fractals to point clouds
