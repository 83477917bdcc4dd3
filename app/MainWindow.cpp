/*
 * Builds the main window as three panes in a horizontal splitter: an algorithm browser with
 * search, a column of parameters and the algorithm stack editor, and the GL viewport with view
 * controls and a grid of actions. The constructor calls createUI, which builds the panes in a
 * fixed order because later builders read members set by earlier ones, such as viewport and
 * generateFromStackButton. Signals go either to MainWindow slots or straight to GLViewport
 * setters; some handlers write viewport fields and then call update to request a repaint. An event
 * filter on the two lists turns key presses into add, remove and edit actions on the stack.
 */
#include "app/MainWindow.h"

#include "app/GLViewport.h"
#include "app/WindowStyle.h"
#include "export/ProductIdentity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Every window title starts with this text; updateWindowTitle appends the mesh counts to it, so
// the prefix never changes.
const char* const kPlainTitle = "Ovolan • Parametric Modeler";

// The button is created without a parent and becomes a child of whatever widget owns the layout it
// is added to, which then deletes it.
QPushButton* flatButton(const QString& text, const QString& styleSheet)
{
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setStyleSheet(styleSheet);
    return button;
}

// Used for the action grid, where every button is given the same minimum height so the two rows
// line up.
QPushButton* actionButton(const QString& text, const QString& styleSheet, int minimumHeight)
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(styleSheet);
    button->setMinimumHeight(minimumHeight);
    return button;
}

QCheckBox* viewCheck(const QString& text)
{
    auto* check = new QCheckBox(text);
    check->setStyleSheet(windowstyle::kViewCheck);
    return check;
}

// Returns the layout it was given, so a new layout can be made, spaced and stored in one
// expression.
template <typename Layout>
Layout* spacedLayout(Layout* layout, int margin, int spacing)
{
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// Every layout inside the view controls.
template <typename Layout>
Layout* tightLayout(Layout* layout)
{
    return spacedLayout(layout, 0, 1);
}

// Both keys are accepted, so adding works whether or not Shift is held on a layout where + sits
// above =.
bool isAddKey(int key) { return key == Qt::Key_Equal || key == Qt::Key_Plus; }

// Underscore is accepted for the same reason as Plus in isAddKey; Delete gives a second, unshifted
// way to remove.
bool isRemoveKey(int key)
{
    return key == Qt::Key_Minus || key == Qt::Key_Underscore || key == Qt::Key_Delete;
}

// The product URL is read once and used for both links.
QString aboutText()
{
    const QString url = QString::fromUtf8(identity::kProductUrl);
    // A multi-argument arg replaces every %1 and %2 in a single pass, so all three %2 markers get
    // the URL, and a name that itself contains "%2" is not substituted again.
    return QStringLiteral("<span style='font-size:12pt;'>"
                          "<b>%1</b> • <i>Parametric Modeler</i><br><br>"
                          "Version 1.0<br>"
                          "Made by Brenmoor. Free to use, copy and share; it comes with no warranty.<br><br>"
                          "For more information visit:<br>"
                          "<a href='%2'>%2</a><br><br>"
                          "Support: <a href='%2/support'>%2/support</a>"
                          "</span>")
        .arg(QString::fromUtf8(identity::kProductName), url);
}

} // namespace

// Only the widgets are built here; no mesh exists yet, so the title has no counts until
// updateWindowTitle is called.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QString::fromUtf8(kPlainTitle));
    resize(1280, 800);
    createUI();

    // Nothing starts the timer; its slot is an operation kept for scripting.
    animationTimer = new QTimer(this);
    connect(animationTimer, &QTimer::timeout, this, &MainWindow::onAnimationTimerUpdate);

    // The list has no current item yet, so this changes nothing.
    onAlgorithmChanged(0);
}

MainWindow::~MainWindow() = default;

// The order of the calls matters: createExportRow takes its button height from
// generateFromStackButton, so createStackPanel must run first, and createViewControls connects to
// viewport, so the viewport is created just before it.
void MainWindow::createUI()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    QWidget* leftPanel = createBrowserPanel();

    auto* middlePanel = new QWidget;
    auto* middleLayout = spacedLayout(new QVBoxLayout(middlePanel), 4, 4);
    createParameterPanel(middleLayout);
    middleLayout->addWidget(createStackPanel());

    auto* rightPanel = new QWidget;
    auto* rightLayout = spacedLayout(new QVBoxLayout(rightPanel), 0, 4);
    // The viewport has to exist before createViewControls runs, because that method connects
    // signals straight to viewport's slots.
    viewport = new GLViewport;
    viewport->setMinimumSize(400, 400);
    rightLayout->addWidget(viewport);
    // ViewControls is filled by createViewControls and read by createExportRow; the reset lambda
    // there copies it by value, so it is still valid after this local goes out of scope.
    ViewControls view;
    rightLayout->addWidget(createViewControls(view));
    rightLayout->addWidget(createExportRow(view));

    splitter->addWidget(leftPanel);
    splitter->addWidget(middlePanel);
    splitter->addWidget(rightPanel);
    // Only the viewport pane has a nonzero stretch factor, so when the window is resized the
    // browser and parameter panes keep their widths and the viewport takes up the difference.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 0);
    splitter->setStretchFactor(2, 1);
    // These are the starting widths of the three panes in the ratio 250 : 350 : 800; the user can
    // drag the handles to change them.
    splitter->setSizes({250, 350, 800});
    setCentralWidget(splitter);
}

QWidget* MainWindow::createBrowserPanel()
{
    auto* panel = new QWidget;
    auto* layout = spacedLayout(new QVBoxLayout(panel), 4, 4);

    auto* algorithmsLabel = new QLabel(QStringLiteral("Algorithms"));
    algorithmsLabel->setStyleSheet(windowstyle::kBrowserTitle);
    layout->addWidget(algorithmsLabel);

    // The search box feeds onAlgorithmSearchChanged on every edit and onAlgorithmSearchSubmitted
    // on Enter; both are connected at the end of this method.
    searchEdit = new QLineEdit;
    searchEdit->setPlaceholderText(QStringLiteral("🔍 Search algorithms..."));
    searchEdit->setClearButtonEnabled(true);
    searchEdit->setStyleSheet(windowstyle::kSearchEdit);
    layout->addWidget(searchEdit);

    algorithmList = new QListWidget;
    algorithmList->setMinimumWidth(240);
    // This routes the list's key presses through eventFilter, where = or + adds the current
    // algorithm to the stack.
    algorithmList->installEventFilter(this);
    fillAlgorithmList();
    algorithmList->setStyleSheet(windowstyle::kAlgorithmList);
    layout->addWidget(algorithmList);

    // The height is held between 60 and 80 pixels, so a long wrapped description cannot push the
    // list up or down.
    descriptionLabel = new QLabel;
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setMinimumHeight(60);
    descriptionLabel->setMaximumHeight(80);
    descriptionLabel->setStyleSheet(windowstyle::kDescription);
    layout->addWidget(descriptionLabel);

    // Connected after filling, so that filling selects nothing.
    connect(algorithmList, &QListWidget::currentRowChanged, this, &MainWindow::onAlgorithmChanged);
    connect(searchEdit, &QLineEdit::textChanged, this, &MainWindow::onAlgorithmSearchChanged);
    connect(searchEdit, &QLineEdit::returnPressed, this, &MainWindow::onAlgorithmSearchSubmitted);
    return panel;
}

void MainWindow::createParameterPanel(QVBoxLayout* middleLayout)
{
    auto* parameterGroup = new QGroupBox(QStringLiteral("Parameters"));
    // The fixed heights (195 for the group, 155 for the scroll area) keep the stack panel below in
    // place, however many parameter controls the container holds; extra controls scroll instead.
    parameterGroup->setFixedHeight(195);
    parameterGroup->setStyleSheet(windowstyle::kParameterGroup);
    auto* parameterGroupLayout = spacedLayout(new QVBoxLayout(parameterGroup), 4, 4);
    auto* parameterScroll = new QScrollArea;
    parameterScroll->setWidgetResizable(true);
    parameterScroll->setMinimumWidth(350);
    parameterScroll->setFixedHeight(155);
    // parameterContainer and parameterLayout are kept as members so the controls for each
    // algorithm can be put into and taken out of this scroll area.
    parameterContainer = new QWidget;
    parameterLayout = spacedLayout(new QVBoxLayout(parameterContainer), 4, 2);
    parameterScroll->setWidget(parameterContainer);
    parameterGroupLayout->addWidget(parameterScroll);
    middleLayout->addWidget(parameterGroup);

    // The button starts disabled, so clicking it does nothing until it is explicitly enabled.
    generateButton = flatButton(QStringLiteral("Generate Mesh"), windowstyle::kGenerateButton);
    generateButton->setEnabled(false);
    middleLayout->addWidget(generateButton);

    connect(generateButton, &QPushButton::clicked, this, &MainWindow::onGenerateClicked);
}

QGroupBox* MainWindow::createStackPanel()
{
    stackGroup = new QGroupBox(QStringLiteral("Algorithm Stack"));
    auto* stackLayout = spacedLayout(new QVBoxLayout(stackGroup), 4, 4);

    // The filter routes Delete, minus and underscore (remove) and F2 (edit) through eventFilter
    // while this list has a current item.
    stackList = new QListWidget;
    stackList->installEventFilter(this);
    stackList->setStyleSheet(windowstyle::kDarkList);
    stackLayout->addWidget(stackList, 1);

    // This row is created without a parent; addLayout below makes it a child of stackLayout, and
    // that reparents its buttons into stackGroup.
    auto* editRow = new QHBoxLayout;
    addToStackButton = flatButton(QStringLiteral("+ Add to Stack"), windowstyle::kAddToStackButton);
    addToStackButton->setEnabled(false);
    removeFromStackButton = flatButton(QStringLiteral("- Remove"), windowstyle::kRemoveButton);
    clearStackButton = flatButton(QStringLiteral("🗑 Clear"), windowstyle::kClearButton);
    // The emoji would make this button taller than its neighbours.
    clearStackButton->setFixedHeight(removeFromStackButton->sizeHint().height());
    editRow->addWidget(addToStackButton);
    editRow->addWidget(removeFromStackButton);
    editRow->addWidget(clearStackButton);
    stackLayout->addLayout(editRow);

    auto* orderRow = new QHBoxLayout;
    moveUpButton = flatButton(QStringLiteral("⬆ Up"), windowstyle::kOrderButton);
    moveDownButton = flatButton(QStringLiteral("⬇ Down"), windowstyle::kOrderButton);
    shuffleButton = flatButton(QStringLiteral("🔀 Shuffle"), windowstyle::kOrderButton);
    orderRow->addWidget(moveUpButton);
    orderRow->addWidget(moveDownButton);
    orderRow->addWidget(shuffleButton);
    stackLayout->addLayout(orderRow);

    auto* morphRow = new QHBoxLayout;
    auto* morphCaption = new QLabel(QStringLiteral("Morph%:"));
    morphCaption->setMinimumWidth(60);
    morphCaption->setStyleSheet(windowstyle::kMorphCaption);
    // Range 0 to 100 with 100 as the start; the label below begins at "100" to match, because the
    // value is set before the valueChanged connection exists.
    morphSlider = new QSlider(Qt::Horizontal);
    morphSlider->setRange(0, 100);
    morphSlider->setValue(100);
    auto* morphValueLabel = new QLabel(QStringLiteral("100"));
    morphValueLabel->setMinimumWidth(30);
    morphValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    morphRow->addWidget(morphCaption);
    morphRow->addWidget(morphSlider);
    morphRow->addWidget(morphValueLabel);
    stackLayout->addLayout(morphRow);

    auto* patternCaption = new QLabel(QStringLiteral("Generative Art Pattern:"));
    patternCaption->setStyleSheet(windowstyle::kPatternCaption);
    // The caption is added to the layout but hidden, so it takes up no space until something shows
    // it.
    patternCaption->hide();
    stackLayout->addWidget(patternCaption);

    // Entry 0 is a heading and loads nothing; entries 1 to 15 are patterns, which the index check
    // in the connection below relies on.
    artPatternCombo = new QComboBox;
    artPatternCombo->addItems({
        QStringLiteral("Generative Art"),
        QStringLiteral("1. Organic Fractals + Deformations"),
        QStringLiteral("2. Minimal Surfaces + Tessellations"),
        QStringLiteral("3. Complex Topology + Fractals"),
        QStringLiteral("4. Computational Geometry Art"),
        QStringLiteral("5. Architectural Patterns"),
        QStringLiteral("6. Organic Coral Growth"),
        QStringLiteral("7. Lorenz Attractor Art"),
        QStringLiteral("8. Structural Lattices"),
        QStringLiteral("9. Reaction Diffusion Patterns"),
        QStringLiteral("10. Gyroid Combinations"),
        QStringLiteral("11. Koch Snowflake Variations"),
        QStringLiteral("12. L-System Organic"),
        QStringLiteral("13. Hyperbolic Art"),
        QStringLiteral("14. Knot Variations"),
        QStringLiteral("15. Platonic Transformations"),
    });
    // This is set before the connection exists, so it runs no pattern load at startup.
    artPatternCombo->setCurrentIndex(0);
    artPatternCombo->setStyleSheet(windowstyle::kArtPatternCombo);
    stackLayout->addWidget(artPatternCombo);

    auto* loadPatternButton = new QPushButton(QStringLiteral("🎨 Load Art Pattern"));
    loadPatternButton->setStyleSheet(windowstyle::kLoadPatternButton);
    loadPatternButton->hide();
    stackLayout->addWidget(loadPatternButton);

    generateFromStackButton = new QPushButton(QStringLiteral("⚡ Generate from Stack"));
    generateFromStackButton->setStyleSheet(windowstyle::kBoldDarkButton);
    generateFromStackButton->setEnabled(false);
    stackLayout->addWidget(generateFromStackButton);

    randomizeButton = new QPushButton(QStringLiteral("🎲 Randomize All Settings"));
    randomizeButton->setStyleSheet(windowstyle::kRandomizeButton);
    stackLayout->addWidget(randomizeButton);

    connect(stackList, &QListWidget::itemDoubleClicked, this, &MainWindow::onEditStackItem);
    connect(addToStackButton, &QPushButton::clicked, this, &MainWindow::onAddToStack);
    connect(removeFromStackButton, &QPushButton::clicked, this, &MainWindow::onRemoveFromStack);
    connect(clearStackButton, &QPushButton::clicked, this, &MainWindow::onClearStack);
    connect(moveUpButton, &QPushButton::clicked, this, &MainWindow::onMoveUp);
    connect(moveDownButton, &QPushButton::clicked, this, &MainWindow::onMoveDown);
    connect(shuffleButton, &QPushButton::clicked, this, &MainWindow::onShuffleStack);
    // Using the slider as context means the connection is removed if the slider is destroyed; it
    // only relabels, for example 42 shows "42", and never regenerates.
    connect(morphSlider, &QSlider::valueChanged, morphSlider,
            [morphValueLabel](int value) { morphValueLabel->setText(QString::number(value)); });
    // The stack is regenerated only when a mouse drag ends; keyboard or wheel changes update the
    // label alone, because they do not emit sliderReleased.
    connect(morphSlider, &QSlider::sliderReleased, this, &MainWindow::onGenerateFromStack);
    connect(loadPatternButton, &QPushButton::clicked, loadPatternButton, [this] { loadArtPattern(); });
    // Choosing the heading (index 0), or -1 when the list is emptied, loads nothing; for example,
    // index 7 loads the Lorenz entry.
    connect(artPatternCombo, &QComboBox::currentIndexChanged, artPatternCombo, [this](int index) {
        if (index > 0)
            loadArtPattern();
    });
    connect(generateFromStackButton, &QPushButton::clicked, this, &MainWindow::onGenerateFromStack);
    connect(randomizeButton, &QPushButton::clicked, this, &MainWindow::onRandomizeSettings);
    return stackGroup;
}

QGroupBox* MainWindow::createViewControls(ViewControls& view)
{
    // The fixed height of 97, together with the zero margins and one-pixel spacing of tightLayout,
    // fits the three rows of view controls.
    auto* viewGroup = new QGroupBox;
    viewGroup->setFixedHeight(97);
    auto* viewLayout = spacedLayout(new QVBoxLayout(viewGroup), 1, 1);

    auto* topRow = tightLayout(new QHBoxLayout);
    auto* modeColumn = tightLayout(new QVBoxLayout);
    auto* renderModeRow = tightLayout(new QHBoxLayout);
    renderModeCombo = new QComboBox;
    renderModeCombo->addItems({
        QStringLiteral("Points"), QStringLiteral("Wireframe"), QStringLiteral("Flat"), QStringLiteral("Solid"),
        QStringLiteral("Solid+Wireframe"), QStringLiteral("Hidden Line"), QStringLiteral("Vertices"),
        QStringLiteral("Smooth Shaded"), QStringLiteral("Flat+Lines"), QStringLiteral("X-Ray"),
    });
    // Index 3 is Solid, the same fallback that onRenderModeChanged uses; it is set before the
    // connection, so no handler runs here.
    renderModeCombo->setCurrentIndex(3);
    renderModeCombo->setStyleSheet(windowstyle::kViewCombo);
    renderModeRow->addWidget(new QLabel(QStringLiteral("Render Mode:")));
    renderModeRow->addWidget(renderModeCombo);
    modeColumn->addLayout(renderModeRow);

    auto* lightingRow = tightLayout(new QHBoxLayout);
    auto* lightingCombo = new QComboBox;
    lightingCombo->addItems({
        QStringLiteral("Default"), QStringLiteral("Studio"), QStringLiteral("Bright"),
        QStringLiteral("Dramatic"), QStringLiteral("Soft"), QStringLiteral("Rim"),
    });
    // The items are listed in the order of GLViewport's lighting enum, so a row index is the
    // preset value itself; this start index is set before the connection and is not sent to the
    // viewport.
    lightingCombo->setCurrentIndex(1);
    lightingCombo->setStyleSheet(windowstyle::kViewCombo);
    lightingRow->addWidget(new QLabel(QStringLiteral("Lighting:")));
    lightingRow->addWidget(lightingCombo);
    modeColumn->addLayout(lightingRow);
    topRow->addLayout(modeColumn);

    auto* presetGrid = tightLayout(new QGridLayout);
    auto* frontButton = new QPushButton(QStringLiteral("Front"));
    auto* topButton = new QPushButton(QStringLiteral("Top"));
    auto* sideButton = new QPushButton(QStringLiteral("Side"));
    auto* resetViewButton = new QPushButton(QStringLiteral("Reset View"));
    for (QPushButton* button : {frontButton, topButton, sideButton, resetViewButton})
        button->setFlat(true);
    resetViewButton->setStyleSheet(windowstyle::kResetViewButton);
    presetGrid->addWidget(frontButton, 0, 0);
    presetGrid->addWidget(topButton, 0, 1);
    presetGrid->addWidget(sideButton, 1, 0);
    presetGrid->addWidget(resetViewButton, 1, 1);
    topRow->addLayout(presetGrid);
    viewLayout->addLayout(topRow);

    auto* zoomRow = tightLayout(new QHBoxLayout);
    auto* zoomSlider = new QSlider(Qt::Horizontal);
    // Slider units are tenths of a distance: 10 to 500 gives 1.0 to 50.0, and the start value 100
    // matches the initial label "10.0".
    zoomSlider->setRange(10, 500);
    zoomSlider->setValue(100);
    auto* zoomValueLabel = new QLabel(QStringLiteral("10.0"));
    zoomRow->addWidget(new QLabel(QStringLiteral("Zoom:")));
    zoomRow->addWidget(zoomSlider);
    zoomRow->addWidget(zoomValueLabel);
    viewLayout->addLayout(zoomRow);

    auto* checkRow = tightLayout(new QHBoxLayout);
    wireframeCheck = viewCheck(QStringLiteral("Wireframe"));
    frameAllCheck = viewCheck(QStringLiteral("FrameAll View"));
    frameAllCheck->setChecked(true);
    auto* gridCheck = viewCheck(QStringLiteral("Grid"));
    auto* axisCheck = viewCheck(QStringLiteral("Axis"));
    auto* cullingCheck = viewCheck(QStringLiteral("Back Face Culling"));
    for (QCheckBox* check : {wireframeCheck, frameAllCheck, gridCheck, axisCheck, cullingCheck})
        checkRow->addWidget(check);
    viewLayout->addLayout(checkRow);

    connect(renderModeCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onRenderModeChanged);
    connect(lightingCombo, &QComboBox::currentIndexChanged, lightingCombo, [this](int index) {
        // -1 arrives when the list is emptied; it names no preset.
        if (index >= GLViewport::Default && index <= GLViewport::Rim)
            viewport->setLightingMode(static_cast<GLViewport::LightingMode>(index));
    });
    connect(frontButton, &QPushButton::clicked, viewport, &GLViewport::setFrontView);
    connect(topButton, &QPushButton::clicked, viewport, &GLViewport::setTopView);
    connect(sideButton, &QPushButton::clicked, viewport, &GLViewport::setSideView);
    connect(resetViewButton, &QPushButton::clicked, viewport, &GLViewport::resetView);
    connect(zoomSlider, &QSlider::valueChanged, zoomSlider, [this, zoomValueLabel](int value) {
        // For example, a value of 235 gives a distance of 23.5, shown as "23.5" with one decimal,
        // and written straight into viewport->zoom before a repaint is requested.
        const float distance = static_cast<float>(value) / 10.0f;
        zoomValueLabel->setText(QString::number(distance, 'f', 1));
        viewport->zoom = distance;
        viewport->update();
    });
    connect(wireframeCheck, &QCheckBox::toggled, this, &MainWindow::onWireframeToggled);
    // The viewport stores the flag first, so onFrameAllToggled sees it set.
    connect(frameAllCheck, &QCheckBox::toggled, viewport, &GLViewport::setAutoFrameAll);
    connect(frameAllCheck, &QCheckBox::toggled, this, &MainWindow::onFrameAllToggled);
    connect(gridCheck, &QCheckBox::toggled, viewport, &GLViewport::setShowGrid);
    connect(axisCheck, &QCheckBox::toggled, viewport, &GLViewport::setShowAxis);
    connect(cullingCheck, &QCheckBox::toggled, viewport, &GLViewport::setBackFaceCulling);

    // The aggregate fills ViewControls in the order its fields are declared, so this list has to
    // follow that order.
    view = {zoomSlider, gridCheck, axisCheck, cullingCheck, lightingCombo};
    return viewGroup;
}

QGroupBox* MainWindow::createExportRow(const ViewControls& view)
{
    auto* actionGroup = new QGroupBox;
    actionGroup->setFixedHeight(89);
    auto* actionLayout = spacedLayout(new QGridLayout(actionGroup), 4, 4);
    // This reads generateFromStackButton, so createStackPanel must already have run.
    const int actionHeight = generateFromStackButton->sizeHint().height();
    auto* resetAllButton = actionButton(QStringLiteral("Reset All Settings"), windowstyle::kBoldDark, actionHeight);
    auto* fullScreenButton =
        actionButton(QStringLiteral("Toggle Fullscreen"), windowstyle::kFullScreenButton, actionHeight);
    auto* imageButton = actionButton(QStringLiteral("Mesh from Image"), windowstyle::kPlainDarkButton, actionHeight);
    exportButton = actionButton(QStringLiteral("Save Mesh to File"), windowstyle::kBoldDarkButton, actionHeight);
    exportButton->setEnabled(false);
    auto* aboutButton = actionButton(QStringLiteral("About Ovolan"), windowstyle::kPlainDarkButton, actionHeight);
    auto* quitButton = actionButton(QStringLiteral("Quit Application"), windowstyle::kQuitButton, actionHeight);
    actionLayout->addWidget(resetAllButton, 0, 0);
    actionLayout->addWidget(fullScreenButton, 0, 1);
    actionLayout->addWidget(imageButton, 0, 2);
    actionLayout->addWidget(exportButton, 1, 0);
    actionLayout->addWidget(aboutButton, 1, 1);
    actionLayout->addWidget(quitButton, 1, 2);

    // The widgets are passed in explicitly because, apart from the ones stored as members, they
    // exist only in the ViewControls copy that this lambda holds.
    connect(resetAllButton, &QPushButton::clicked, resetAllButton, [this, view] {
        resetAllSettings(view.zoomSlider, view.gridCheck, view.axisCheck, view.cullingCheck, view.lightingCombo);
    });
    connect(fullScreenButton, &QPushButton::clicked, fullScreenButton, [this] {
        if (isFullScreen())
            showNormal();
        else
            showFullScreen();
    });
    connect(imageButton, &QPushButton::clicked, imageButton, [this] { importMeshFromImage(); });
    connect(exportButton, &QPushButton::clicked, this, &MainWindow::onExportClicked);
    connect(aboutButton, &QPushButton::clicked, aboutButton,
            [this] { QMessageBox::about(this, QStringLiteral("About Ovolan"), aboutText()); });
    // quit ends the event loop with no prompt; nothing on this path asks about the current mesh.
    connect(quitButton, &QPushButton::clicked, this, &QCoreApplication::quit);
    return actionGroup;
}

void MainWindow::onWireframeToggled(bool checked)
{
    // The field is written directly, so update() is needed to schedule a repaint; without it the
    // old drawing would stay on screen.
    viewport->wireframe = checked;
    viewport->update();
}

void MainWindow::onRenderModeChanged(int index)
{
    // Compared as unsigned so that -1 (an emptied list) falls back to Solid too.
    viewport->renderMode = static_cast<unsigned>(index) < 10u ? index : 3;
    viewport->update();
}

void MainWindow::onFrameAllToggled(bool checked)
{
    // Framing only happens when the box is checked and the mesh has vertices, so there is never a
    // request to frame an empty mesh.
    if (!checked || currentMesh.vertices.empty())
        return;
    viewport->frameAll();
    viewport->update();
}

void MainWindow::updateWindowTitle()
{
    // For example, a mesh with 8 vertices and 12 triangles gives the plain title followed by " -
    // Vertices: 8, Triangles: 12"; sizes go through qulonglong so no count is cut short.
    setWindowTitle(QString::fromUtf8(kPlainTitle)
                   + QStringLiteral(" - Vertices: %1, Triangles: %2")
                         .arg(QString::number(static_cast<qulonglong>(currentMesh.vertices.size())),
                              QString::number(static_cast<qulonglong>(currentMesh.triangles.size()))));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here; every other event, and any key that matches nothing
    // below, goes on to the base class.
    if (event->type() == QEvent::KeyPress && watched != nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so the list does not also use it, for example to search
        // its items by the typed character.
        if (watched == algorithmList && isAddKey(key) && algorithmList->currentItem() != nullptr) {
            onAddToStack();
            return true;
        }
        // Without a current item, these keys reach the list unchanged, and onRemoveFromStack and
        // onEditStackItem are never called with nothing selected.
        if (watched == stackList && stackList->currentItem() != nullptr) {
            if (isRemoveKey(key)) {
                onRemoveFromStack();
                return true;
            }
            if (key == Qt::Key_F2) {
                onEditStackItem(stackList->currentItem());
                return true;
            }
        }
    }
    // This is reached for any event that was not consumed above, so the lists still get their
    // normal keys, such as the arrows.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape only acts in fullscreen mode; otherwise it falls through to the base handler.
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        showNormal();
        return;
    }
    // This covers add keys that reach the window itself, for example when focus is on a widget
    // without the filter; a current algorithm must still exist.
    if (isAddKey(event->key()) && algorithmList->currentItem() != nullptr) {
        onAddToStack();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
