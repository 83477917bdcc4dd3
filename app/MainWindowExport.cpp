#include "app/MainWindow.h"

// Saving and image import are not built yet: they do nothing.

void MainWindow::onExportClicked() {}
void MainWindow::importMeshFromImage() {}
