#include "app/MainWindow.h"

// The algorithm stack is not built yet: its slots do nothing.

void MainWindow::onAddToStack() {}
void MainWindow::onRemoveFromStack() {}
void MainWindow::onClearStack() {}
void MainWindow::onMoveUp() {}
void MainWindow::onMoveDown() {}
void MainWindow::onShuffleStack() {}
void MainWindow::onGenerateFromStack() {}
void MainWindow::onRandomizeSettings() {}
void MainWindow::onEditStackItem(QListWidgetItem*) {}
void MainWindow::updateStackUI() {}
void MainWindow::matchVertexCounts(Mesh&, Mesh&) {}
Mesh MainWindow::morphMeshes(const Mesh&, const Mesh&, float) { return Mesh(); }
