#pragma once

#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/AlgorithmParameter.h"
#include "app/MeshBudget.h"
#include "export/VertexAnimator.h"
#include "geometry/Mesh.h"
#include "geometry/SDFEngine.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class GLViewport;
class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QTimer;
class QVBoxLayout;

// One step of the algorithm stack: a type with its complete parameter list
// in catalogue order, and the text the stack list shows for it.
struct StackEntry {
    AlgorithmLibrary::AlgorithmType type{};
    std::vector<AlgorithmParameter> parameters;
    QString name;
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    // Browser (MainWindowBrowser.cpp).
    void onAlgorithmChanged(int index);
    void onAlgorithmSearchChanged(const QString& text);
    void onAlgorithmSearchSubmitted();
    // Parameter panel (MainWindowParameters.cpp).
    void onParameterChanged();
    void onGenerateClicked();
    // Saving (MainWindowExport.cpp).
    void onExportClicked();
    // View controls (MainWindow.cpp).
    void onWireframeToggled(bool checked);
    void onRenderModeChanged(int index);
    void onFrameAllToggled(bool checked);
    // Mesh operations (MainWindowMeshOps.cpp).
    void onAnimationTimerUpdate();
    // Stack (MainWindowStack.cpp).
    void onAddToStack();
    void onRemoveFromStack();
    void onClearStack();
    void onMoveUp();
    void onMoveDown();
    void onShuffleStack();
    void onGenerateFromStack();
    void onRandomizeSettings();
    void onEditStackItem(QListWidgetItem* item);
    // Operations on the current mesh that no control reaches (MainWindowMeshOps.cpp).
    void onSDFUnion();
    void onSDFSubtract();
    void onSDFIntersect();
    void onSDFSmoothUnion();
    void onSDFTwist();
    void onSDFBend();
    void onSDFRepeat();
    void onMarchingCubes();
    void onSubdivide();
    void onExtrude();
    void onLathe();
    void onLoft();
    void onSmooth();
    void onApplyWave();
    void onApplyTwist();
    void onApplyBend();
    void onApplyPulse();
    void onApplyNoise();

private:
    // The view controls that are not members; the reset puts them back.
    struct ViewControls {
        QSlider* zoomSlider = nullptr;
        QCheckBox* gridCheck = nullptr;
        QCheckBox* axisCheck = nullptr;
        QCheckBox* cullingCheck = nullptr;
        QComboBox* lightingCombo = nullptr;
    };

    // createUI calls one builder per panel, in the window's construction
    // order; each connects its own widgets, which keeps the connections in
    // that order too.
    void createUI();
    QWidget* createBrowserPanel();
    void createParameterPanel(QVBoxLayout* middleLayout);
    QGroupBox* createStackPanel();
    QGroupBox* createViewControls(ViewControls& view);
    QGroupBox* createExportRow(const ViewControls& view);
    void updateWindowTitle();

    // Browser (MainWindowBrowser.cpp).
    void fillAlgorithmList();

    // Parameter panel (MainWindowParameters.cpp).
    void setupParameterControls();
    void regenerateMesh();
    std::vector<AlgorithmParameter> getCurrentParameters() const;
    // Empties the panel. Rows leave the layout and hide at once but are
    // deleted only once no regeneration is running: the slider whose handler
    // started it may belong to one of them.
    void removeParameterRows();
    void releaseRetiredRows();
    // The slider positions and value texts of the mesh last shown from the
    // panel; a refused or failed change goes back to them.
    void rememberShownSliders(const std::vector<int>& positions);
    void restoreShownSliders();
    std::vector<int> sliderPositions() const;

    // Stack (MainWindowStack.cpp).
    void updateStackUI();
    // Marks a change of algorithmStack and shows it.
    void stackChanged();
    // Called by an action before it changes the stack and evaluates it: a
    // refused or failed evaluation puts the stack back as it was and adds
    // `undoneNote` to its message.
    void beginStackChange(const QString& undoneNote);
    // The stack as it stands is final: nothing waits to be put back.
    void settleStack();
    // Evaluates a copy of the stack into `result` (algorithms/stack/), letting
    // events run between entries; returns why it refused or failed, or nothing.
    std::optional<meshbudget::Warning> evaluateStack(const std::vector<StackEntry>& stack, float morph, Mesh& result);

    // Art patterns and reset (MainWindowPresets.cpp). The reset gets the view
    // controls that are not members.
    void loadArtPattern();
    void resetAllSettings(QSlider* zoomSlider, QCheckBox* gridCheck, QCheckBox* axisCheck,
                          QCheckBox* cullingCheck, QComboBox* lightingCombo);

    // Image import (MainWindowExport.cpp).
    void importMeshFromImage();

    // Mesh operations (MainWindowMeshOps.cpp).
    bool meshOperationsBlocked() const;
    // Makes `mesh` the current mesh and shows it, enabling saving. The
    // viewport copies it first: when that throws, currentMesh, the title and
    // the buttons are left as they were.
    void adoptMesh(Mesh&& mesh);
    // Runs work on a copy of `source` (currentMesh, or an empty mesh) and
    // shows the result, unless a newer mesh was shown while it let events
    // run. What the work throws becomes a warning naming `what`.
    void runOperation(const QString& what, const Mesh& source, const std::function<void(Mesh&)>& work);
    void unionWithSphere(const QString& what, float radius, const Vec3& centre);
    void deformCurrentMesh(const QString& what, const std::function<void(Mesh&)>& deform);

    // Widgets, owned by the window's widget tree and set once by createUI.
    // They start null because the event filter already runs for algorithmList
    // while createUI is still building the rest.
    GLViewport* viewport = nullptr;
    QListWidget* algorithmList = nullptr;
    QLineEdit* searchEdit = nullptr;
    QComboBox* renderModeCombo = nullptr;
    QWidget* parameterContainer = nullptr;
    QVBoxLayout* parameterLayout = nullptr;
    QPushButton* generateButton = nullptr;
    QCheckBox* wireframeCheck = nullptr;
    QCheckBox* frameAllCheck = nullptr;
    QLabel* descriptionLabel = nullptr;
    QGroupBox* stackGroup = nullptr;
    QListWidget* stackList = nullptr;
    QComboBox* artPatternCombo = nullptr;
    QPushButton* addToStackButton = nullptr;
    QPushButton* removeFromStackButton = nullptr;
    QPushButton* clearStackButton = nullptr;
    QPushButton* moveUpButton = nullptr;
    QPushButton* moveDownButton = nullptr;
    QPushButton* shuffleButton = nullptr;
    QPushButton* generateFromStackButton = nullptr;
    QPushButton* randomizeButton = nullptr;
    QPushButton* exportButton = nullptr;
    QSlider* morphSlider = nullptr;

    AlgorithmLibrary library;
    AlgorithmLibrary::AlgorithmType currentAlgorithm = AlgorithmLibrary::SpiralSphere;
    std::vector<QSlider*> parameterSliders;
    std::vector<QLabel*> parameterValueLabels;
    std::vector<AlgorithmLibrary::AlgorithmType> listAlgorithmTypes;
    std::vector<StackEntry> algorithmStack;
    Mesh currentMesh;
    VertexAnimator animator;
    QTimer* animationTimer = nullptr;
    float animationTime = 0.0f;
    SDFEngine sdfEngine;

    // A generator can let events run. Requests that arrive meanwhile are not
    // nested: the running regeneration drops its result and runs once more
    // with the state the user left. Rows taken out of the panel wait here
    // until it has returned.
    int regenerationDepth = 0;
    bool regenerationPending = false;
    std::vector<QPointer<QWidget>> retiredParameterRows;
    std::vector<int> shownPositions;
    QStringList shownValueTexts;

    // Stack evaluation, randomisation and the reset let events run too. They
    // work on copies and commit only when nothing newer happened meanwhile:
    // stackSerial counts changes of algorithmStack, meshSerial every
    // replacement of currentMesh. A second evaluation requested while one
    // runs is served once it ends, so nothing nests more than one level.
    std::uint64_t stackSerial = 0;
    std::uint64_t meshSerial = 0;
    bool evaluating = false;
    bool evaluationPending = false;
    // The stack before the changes still waiting for their evaluation, and
    // what a refusal adds to its message; whether one of them chose an art pattern.
    struct StackUndo {
        std::vector<StackEntry> before;
        QString note;
        bool patternChosen = false;
    };
    std::optional<StackUndo> stackUndo;
    bool randomizing = false;
    bool resetting = false;
    // A mesh operation is letting events run; it works on a copy of currentMesh.
    bool meshOperationRunning = false;
};
