/*
 * Supplies no process help texts; the given map stays unchanged.
 */
#include "algorithms/AlgorithmDescriptions.h"

void addProcessDescriptions(QMap<QString, QString>& descriptions)
{
    (void)descriptions;
}
