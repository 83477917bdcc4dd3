/*
 * Builds an algorithm stack from a fixed table of fifteen four-step recipes with randomly drawn
 * parameters, and returns the whole window to its starting state. loadArtPattern saves the old
 * stack through beginStackChange when a recipe is chosen, so that a refused evaluation can put it
 * back, then fills the stack and asks onGenerateFromStack for the mesh. resetAllSettings clears
 * the stack, the parameter rows and the mesh, and bumps both stackSerial and meshSerial, so work
 * still running finds its result out of date. It then sets every control back, while the resetting
 * flag keeps its own event processing from starting a second reset.
 */
#include "app/MainWindow.h"

#include "algorithms/conventions.h"
#include "app/BusyCursor.h"
#include "app/GLViewport.h"
#include "app/WindowStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <array>

namespace {

using T = AlgorithmLibrary::AlgorithmType;

// Item i of the art-pattern list (1..15) loads recipe i - 1.
constexpr std::array<std::array<T, 4>, 15> kArtPatterns = {{
    {T::BranchingTree, T::ModTwistDeform, T::ModNoise, T::ModSpherify},
    {T::GyroidSurface, T::PenroseTiling, T::ModArray, T::ModSmooth},
    {T::KleinBottle, T::FracMandelbrot3D, T::ModWaveDeform, T::ModInflate},
    {T::CompVoronoiSurface, T::ModPerlinNoise, T::ModExtrude, T::ModMirror},
    {T::VoronoiLattice, T::IslamicPattern, T::ModTwistDeform, T::ModShell},
    {T::CoralGrowth, T::ModSubdivide, T::ModNoise, T::ModSmooth},
    {T::LorenzAttractor, T::ModWaveDeform, T::ModInflate, T::ModArray},
    {T::StructDiamondLattice, T::ModBendDeform, T::ModPerlinNoise, T::ModSpherify},
    {T::ReactionDiffusion, T::ModExtrude, T::ModSmooth, T::ModTwistDeform},
    {T::GyroidSurfaceMC, T::ModLatticeDeform, T::ModArray, T::ModInflate},
    {T::FracKochSnowflake, T::ModExtrude, T::ModTwistDeform, T::ModMirror},
    {T::LSystemPlant, T::ModWaveDeform, T::ModSmooth, T::ModSpherify},
    {T::HyperbolicParaboloid, T::TruchetTiles, T::ModNoise, T::ModArray},
    {T::TrefoilKnot, T::ModInflate, T::ModTwistDeform, T::ModPerlinNoise},
    {T::GeodesicDome, T::ModLatticeDeform, T::ModNoise, T::ModArray},
}};

} // namespace

void MainWindow::loadArtPattern()
{
    const BusyCursor busy;
    // With no selection (-1) or the first item, i is negative; that case and any index past the
    // table count as unknown, and the stack is only cleared.
    const int i = artPatternCombo->currentIndex() - 1;
    const bool known = i >= 0 && i < static_cast<int>(kArtPatterns.size());
    if (known) {
        beginStackChange(QStringLiteral("The art pattern was not loaded."));
        // Tells a refused evaluation to also put the combo back on its first item, besides
        // restoring the stack.
        stackUndo->patternChosen = true;
    } else {
        // An unknown choice is not evaluated, so any saved stack waiting for an evaluation is
        // dropped.
        settleStack();
    }
    algorithmStack.clear();
    // A running evaluation or randomization compares stackSerial and discards what it built for
    // the old stack.
    ++stackSerial;
    std::mt19937 generator = conventions::freshTwister();
    if (!known) {
        updateStackUI();
        return;
    }
    // One generator, drawn entry by entry and parameter by parameter.
    for (T type : kArtPatterns[static_cast<size_t>(i)]) {
        const AlgorithmLibrary::Algorithm& algorithm = library.getAlgorithm(type);
        StackEntry entry;
        entry.type = type;
        entry.name = QString::fromStdString(algorithm.name);
        entry.parameters = algorithm.parameters;
        // Each value is drawn uniformly between the parameter's min and max, in entry order, so
        // the draws depend on the position of each parameter.
        for (AlgorithmParameter& p : entry.parameters)
            p.value = conventions::uniformFloat(generator, p.min, p.max);
        algorithmStack.push_back(std::move(entry));
    }
    updateStackUI();
    // If the evaluation is refused, the stack goes back to what it was before this call.
    onGenerateFromStack();
}

void MainWindow::resetAllSettings(QSlider* zoomSlider, QCheckBox* gridCheck, QCheckBox* axisCheck,
                                  QCheckBox* cullingCheck, QComboBox* lightingCombo)
{
    const BusyCursor busy;
    // Its own event processing must not start a second reset.
    if (resetting)
        return;
    resetting = true;

    // Retired rows are disconnected, so a slider still moving cannot regenerate over the reset.
    removeParameterRows();
    morphSlider->setValue(100);

    algorithmStack.clear();
    // The cleared stack is not evaluated, so no earlier stack may be restored by a later refusal.
    settleStack();
    ++stackSerial;
    updateStackUI();

    renderModeCombo->setCurrentIndex(3);
    lightingCombo->setCurrentIndex(1);
    zoomSlider->setValue(100);

    wireframeCheck->setChecked(false);
    frameAllCheck->setChecked(true);
    gridCheck->setChecked(false);
    axisCheck->setChecked(false);
    cullingCheck->setChecked(false);

    artPatternCombo->setCurrentIndex(0);

    currentMesh = Mesh();
    // A mesh operation, regeneration or evaluation that finishes after this sees a new meshSerial
    // and keeps its result off the screen.
    ++meshSerial;
    viewport->resetAll();
    viewport->setAutoFrameAll(true);

    animationTimer->stop();
    animationTime = 0.0f;
    currentAlgorithm = AlgorithmLibrary::SpiralSphere;

    generateButton->setEnabled(false);
    generateButton->setStyleSheet(windowstyle::kGenerateButton);
    exportButton->setEnabled(false);
    addToStackButton->setEnabled(false);
    addToStackButton->setStyleSheet(windowstyle::kAddToStackButton);
    generateFromStackButton->setEnabled(false);
    generateFromStackButton->setStyleSheet(windowstyle::kBoldDarkButton);

    removeFromStackButton->setEnabled(true);
    clearStackButton->setEnabled(true);
    moveUpButton->setEnabled(true);
    moveDownButton->setEnabled(true);
    shuffleButton->setEnabled(true);

    algorithmList->clearSelection();
    algorithmList->setCurrentRow(-1);
    algorithmList->scrollToTop();

    descriptionLabel->clear();
    descriptionLabel->setText(QStringLiteral("<i>Select an algorithm from the list above</i>"));

    searchEdit->clear();
    for (int row = 0; row < algorithmList->count(); ++row)
        algorithmList->item(row)->setHidden(false);

    setWindowTitle(QStringLiteral("Ovolan • Parametric Modeler"));
    searchEdit->setFocus(Qt::OtherFocusReason);
    searchEdit->selectAll();

    // Queued events run while resetting is still true: a second reset or a mesh operation arriving
    // now is refused.
    QCoreApplication::processEvents();
    viewport->update();
    resetting = false;
}
