#include "app/MainWindow.h"

// Art patterns and the reset of all settings are not built yet: they do nothing.

void MainWindow::loadArtPattern() {}
void MainWindow::resetAllSettings(QSlider*, QCheckBox*, QCheckBox*, QCheckBox*, QComboBox*) {}
