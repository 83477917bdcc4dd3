#include "algorithms/AlgorithmDescriptions.h"

void addShapeDescriptions(QMap<QString, QString>& descriptions)
{
    (void)descriptions;
}
