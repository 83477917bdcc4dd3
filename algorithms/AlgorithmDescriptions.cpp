/*
 * Looks up an algorithm's long help text by display name, filling one shared map from each
 * family's adder on the first call and answering every later call from that map.
 */
#include "algorithms/AlgorithmDescriptions.h"

QString AlgorithmDescriptions::getDetailedDescription(const QString& name)
{
    static QMap<QString, QString> descriptions;
    // The map is filled only while it is empty, so the adders run once per program.
    if (descriptions.isEmpty()) {
        addPrimitiveDescriptions(descriptions);
        addParametricDescriptions(descriptions);
        addMinimalDescriptions(descriptions);
        addOrganicDescriptions(descriptions);
        addFractalDescriptions(descriptions);
        addStructureDescriptions(descriptions);
        addTessellationDescriptions(descriptions);
        addComputationalDescriptions(descriptions);
        addModifierDescriptions(descriptions);
        addPointCloudDescriptions(descriptions);
    }
    const auto it = descriptions.constFind(name);
    if (it != descriptions.constEnd())
        return *it;
    // Unknown names get this sentence, never an empty string.
    return QStringLiteral("Detailed information not available for this algorithm.");
}
