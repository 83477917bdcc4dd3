#include "algorithms/AlgorithmDescriptions.h"

QString AlgorithmDescriptions::getDetailedDescription(const QString& name)
{
    static QMap<QString, QString> descriptions;
    if (descriptions.isEmpty()) {
        addShapeDescriptions(descriptions);
        addProcessDescriptions(descriptions);
    }
    const auto it = descriptions.constFind(name);
    if (it != descriptions.constEnd())
        return *it;
    return QStringLiteral("Detailed information not available for this algorithm.");
}
