#include "app/MainWindow.h"

// The mesh operations and the animation tick are not built yet: they do nothing.

void MainWindow::onAnimationTimerUpdate() {}
void MainWindow::onSDFUnion() {}
void MainWindow::onSDFSubtract() {}
void MainWindow::onSDFIntersect() {}
void MainWindow::onSDFSmoothUnion() {}
void MainWindow::onSDFTwist() {}
void MainWindow::onSDFBend() {}
void MainWindow::onSDFRepeat() {}
void MainWindow::onMarchingCubes() {}
void MainWindow::onSubdivide() {}
void MainWindow::onExtrude() {}
void MainWindow::onLathe() {}
void MainWindow::onLoft() {}
void MainWindow::onSmooth() {}
void MainWindow::onApplyWave() {}
void MainWindow::onApplyTwist() {}
void MainWindow::onApplyBend() {}
void MainWindow::onApplyPulse() {}
void MainWindow::onApplyNoise() {}
