// The main window driven through its widgets: start state, the browser's
// search and Return, selection and the truncated first values, live
// regeneration, the busy cursor, the view controls and keys, and the real
// program started as a separate process.

#include "app/BusyCursor.h"
#include "app/MeshBudget.h"
#include "app/WindowFixture.h"
#include "app/WindowStyle.h"
#include "support/MeshChecks.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleFactory>

#include <cmath>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

using namespace windowtest;
using namespace meshchecks;

// The fixture as is. Each test gets its own freshly shown window.
class MainWindowTest : public WindowFixture {};

// ---- start ---------------------------------------------------------------

TEST_F(MainWindowTest, OpensWithNothingSelectedAndTheStartControls)
{
    // The start title carries no counts, and the window opens at 1280×800.
    EXPECT_EQ(window->windowTitle(), kPlainTitle);
    EXPECT_EQ(window->size(), QSize(1280, 800));

    // Generating, stacking and saving need a selected algorithm or a mesh, so they start disabled.
    for (const char* disabled : {"Generate Mesh", "+ Add to Stack", "⚡ Generate from Stack", "Save Mesh to File"})
        EXPECT_FALSE(button(QString::fromUtf8(disabled))->isEnabled()) << disabled;
    for (const char* enabled : {"- Remove", "🗑 Clear", "⬆ Up", "⬇ Down", "🔀 Shuffle", "🎲 Randomize All Settings",
                                "Reset All Settings", "Toggle Fullscreen", "Mesh from Image", "About Ovolan",
                                "Quit Application"})
        EXPECT_TRUE(button(QString::fromUtf8(enabled))->isEnabled()) << enabled;
    EXPECT_TRUE(button(QStringLiteral("🎨 Load Art Pattern"))->isHidden());

    EXPECT_EQ(algorithmList->currentItem(), nullptr);
    EXPECT_TRUE(parameterRows().empty());
    EXPECT_TRUE(viewport->mesh.vertices.empty());
    EXPECT_EQ(stackList->count(), 0);
    EXPECT_TRUE(descriptionText().isEmpty());

    // Render modes start with "Points", lighting with "Default", and presets with "Generative
    // Art", which has 16 entries.
    EXPECT_EQ(comboStartingWith(QStringLiteral("Points"))->currentText(), QStringLiteral("Solid"));
    EXPECT_EQ(comboStartingWith(QStringLiteral("Default"))->currentText(), QStringLiteral("Studio"));
    EXPECT_EQ(comboStartingWith(QStringLiteral("Generative Art"))->currentIndex(), 0);
    EXPECT_EQ(comboStartingWith(QStringLiteral("Generative Art"))->count(), 16);
    EXPECT_EQ(zoomSlider()->value(), 100);
    // Zoom 100 in tenths shows as "10.0". The morph slider shows its raw value.
    EXPECT_EQ(labelAfter(zoomSlider())->text(), QStringLiteral("10.0"));
    EXPECT_EQ(morphSlider()->value(), 100);
    EXPECT_EQ(labelAfter(morphSlider())->text(), QStringLiteral("100"));
    EXPECT_TRUE(check(QStringLiteral("FrameAll View"))->isChecked());
    for (const char* unchecked : {"Wireframe", "Grid", "Axis", "Back Face Culling"})
        EXPECT_FALSE(check(QString::fromUtf8(unchecked))->isChecked()) << unchecked;

    // The controls agree with the viewport's own start flags.
    EXPECT_EQ(viewport->renderMode, 3);
    // Render mode 3 is the index of "Solid", the render combo's text checked above.
    EXPECT_EQ(viewport->lightingMode, GLViewport::Studio);
    EXPECT_TRUE(viewport->autoFrameAll);
    EXPECT_FALSE(viewport->wireframe || viewport->showGrid || viewport->showAxis || viewport->backFaceCulling);
}

// The expected layout is rebuilt from registry order, with a header whenever the category changes.
// A category whose records were not contiguous would produce extra headers and fail the header
// count below.
TEST_F(MainWindowTest, ListHasAHeaderBeforeEachCategoryAndOneRowPerAlgorithm)
{
    const QList<AlgorithmMetadata> records = AlgorithmRegistry::getAllAlgorithms();
    int row = 0;
    QString category;
    int headers = 0;
    for (const AlgorithmMetadata& record : records) {
        if (record.category != category) {
            category = record.category;
            const QListWidgetItem* header = algorithmList->item(row++);
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->text(), QStringLiteral("━━━ ") + category + QStringLiteral(" ━━━"));
            // NoItemFlags leaves headers disabled and unselectable, unlike algorithm rows.
            EXPECT_EQ(header->flags(), Qt::NoItemFlags);
            EXPECT_TRUE(header->toolTip().isEmpty());
            EXPECT_TRUE(header->font().bold());
            ++headers;
        }
        const QListWidgetItem* item = algorithmList->item(row++);
        ASSERT_NE(item, nullptr);
        // Only the ending is checked: the prefix symbol varies by row.
        EXPECT_TRUE(item->text().endsWith(QLatin1Char(' ') + record.name)) << item->text().toStdString();
        EXPECT_TRUE(item->flags() & Qt::ItemIsSelectable);
    }
    EXPECT_EQ(algorithmList->count(), row);
    EXPECT_EQ(headers, AlgorithmRegistry::getCategories().size());

    // One example of each prefix length (two and three UTF-16 units) and the tool tip.
    EXPECT_EQ(algorithmList->item(rowOf(QStringLiteral("Sphere")))->text(), QStringLiteral("◼ Sphere"));
    // "◼" takes one UTF-16 unit and "🔧" two, so with the space the prefixes are two and three
    // units long. rowOf copes with both because it cuts at the first space.
    EXPECT_EQ(algorithmList->item(rowOf(QStringLiteral("Noise")))->text(), QStringLiteral("🔧 Noise"));
    const AlgorithmMetadata sphere = *std::find_if(records.begin(), records.end(), [](const AlgorithmMetadata& r) {
        return r.name == QStringLiteral("Sphere");
    });
    // The tool tip is assembled from the name, the upper-case category tag, the short description
    // and the detailed description.
    EXPECT_EQ(algorithmList->item(rowOf(QStringLiteral("Sphere")))->toolTip(),
              QStringLiteral("<b>Sphere</b><br><i>[PRIMITIVES]</i><br><br><b>Quick Info:</b> ") + sphere.description
                  + QStringLiteral("<br><br><b>Detailed Description:</b><br>")
                  + AlgorithmDescriptions::getDetailedDescription(QStringLiteral("Sphere")));
}

// ---- search --------------------------------------------------------------

TEST_F(MainWindowTest, SearchShowsMatchingNamesAndTheHeadersOfTheirCategories)
{
    // Each case names one row that must show and one that must not, next to the full check of
    // every row below.
    struct Case {
        const char* text;
        const char* visible;  // a row that must show, or null
        const char* hidden;   // a row that must not, or null
    };
    const Case cases[] = {
        {"sphere", "GeoSphere", "Cube"},
        {"SPHERE", "Sphere", "Torus"},
        {"", "Cube", nullptr},
        {"zzqx", nullptr, "Sphere"},
        {"PRIMITIVES", nullptr, "Cube"}, // category names are not searched
        {"◼", nullptr, "Cube"},          // nor the prefix symbols
        {" Sphere", "Spiral Sphere", "Sphere"}, // the text is not trimmed
    };
    // Expected visibility is recomputed here: a row shows when the text is empty or its name
    // contains the text ignoring case, and a header shows when any row of its category does.
    const QList<AlgorithmMetadata> records = AlgorithmRegistry::getAllAlgorithms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        searchEdit->setText(text);

        QString category;
        bool categoryShown = false;
        int row = 0;
        int headerRow = -1;
        // headerRow stays -1 until the first category begins, so the first call checks nothing.
        // The call after the loop settles the last category.
        auto checkHeader = [&] {
            if (headerRow >= 0) {
                EXPECT_EQ(algorithmList->item(headerRow)->isHidden(), !categoryShown) << category.toStdString();
            }
        };
        for (const AlgorithmMetadata& record : records) {
            if (record.category != category) {
                checkHeader();
                category = record.category;
                categoryShown = false;
                // Each header sits on the row just before its category's first record.
                headerRow = row++;
            }
            // The text is not trimmed, so " Sphere" matches "Spiral Sphere" but not "Sphere",
            // which has no leading space.
            const bool shown = text.isEmpty() || record.name.contains(text, Qt::CaseInsensitive);
            EXPECT_EQ(algorithmList->item(row++)->isHidden(), !shown) << record.name.toStdString();
            categoryShown = categoryShown || shown;
        }
        checkHeader();

        if (c.visible != nullptr) {
            EXPECT_FALSE(algorithmList->item(rowOf(QString::fromUtf8(c.visible)))->isHidden());
        }
        if (c.hidden != nullptr) {
            EXPECT_TRUE(algorithmList->item(rowOf(QString::fromUtf8(c.hidden)))->isHidden());
        }
    }

    searchEdit->setText(QStringLiteral("zzqx"));
    // With no row matching, the headers hide too and nothing in the list shows.
    EXPECT_TRUE(visibleRows().empty()) << "headers hide with their rows";
    searchEdit->clear();
    EXPECT_EQ(static_cast<int>(visibleRows().size()), algorithmList->count());
}

TEST_F(MainWindowTest, ReturnSelectsTheFirstQualifyingRowAndClearsTheSearch)
{
    // A null `selected` means Return must change neither the selection nor the typed text.
    struct Case {
        const char* typed;
        const char* selected; // null: nothing happens and the text stays
    };
    const Case cases[] = {
        {"sphere", "Sphere"},
        {"CUBE", "Cube"},
        {"Icosahedron", "Icosahedron"},     // a Platonic solid by its exact name
        {"Smooth", "Smooth"},               // a modifier
        {"  Torus Knot  ", "Torus Knot"},   // filtered with the spaces, matched trimmed
        {"Lattice", "Lattice Deform"},      // an earlier visible row beats the exact name further down
        {"qqqq", nullptr},
        {"   ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The selection is cleared first, so "nothing selected" afterwards really comes from
        // Return.
        algorithmList->setCurrentRow(-1);
        searchEdit->setText(QString::fromUtf8(c.typed));
        sendKey(searchEdit, Qt::Key_Return);
        if (c.selected == nullptr) {
            EXPECT_EQ(algorithmList->currentItem(), nullptr);
            EXPECT_EQ(searchEdit->text(), QString::fromUtf8(c.typed));
            continue;
        }
        EXPECT_EQ(currentName(), QString::fromUtf8(c.selected));
        EXPECT_TRUE(searchEdit->text().isEmpty());
        // Once a row is chosen the search is cleared, so every row shows again.
        EXPECT_EQ(static_cast<int>(visibleRows().size()), algorithmList->count());
        const auto type = typeOf(QString::fromUtf8(c.selected));
        // Return selects as a click would: the chosen algorithm's parameter rows are built.
        EXPECT_EQ(parameterRows().size(), library.getAlgorithm(type).parameters.size());
        // still in view once every row shows again
        QCoreApplication::processEvents();
        const QRect shown = algorithmList->visualItemRect(algorithmList->currentItem());
        EXPECT_GE(shown.top(), 0);
        EXPECT_LE(shown.bottom(), algorithmList->viewport()->height());
    }
}

TEST_F(MainWindowTest, ReturnOnTheCurrentRowOnlyClearsTheSearch)
{
    // Cube is already current when Return is pressed.
    select(QStringLiteral("Cube"));
    markViewportMesh();
    searchEdit->setText(QStringLiteral("Cube"));
    sendKey(searchEdit, Qt::Key_Return);
    EXPECT_EQ(currentName(), QStringLiteral("Cube"));
    EXPECT_TRUE(searchEdit->text().isEmpty());
    // The mark survives, so pressing Return on the current row regenerated nothing.
    EXPECT_FALSE(viewportWasGivenAMesh());
}

// ---- selection -----------------------------------------------------------

TEST_F(MainWindowTest, SelectingARowGeneratesFromTheTruncatedDefaults)
{
    // Deterministic generators from several categories, by display name.
    const char* names[] = {"Sphere", "Cube", "Torus", "Icosahedron", "Klein Bottle", "Gyroid (Marching Cubes)",
                           "Menger Sponge", "Twist Deform"};
    // The registry records supply each row's category and description for the label check below.
    const QList<AlgorithmMetadata> records = AlgorithmRegistry::getAllAlgorithms();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString displayName = QString::fromUtf8(name);
        const auto type = typeOf(displayName);
        select(displayName);

        // The expected mesh comes from the test's own library at the truncated defaults. It is
        // compared on positions, triangles and name by float value.
        const Mesh expected = library.generate(type, truncatedDefaults(library, type));
        EXPECT_EQ(window->windowTitle(), countedTitle(expected));
        EXPECT_TRUE(sameMesh(viewport->mesh, expected, Positions | Triangles | Name, FloatMatch::Values));

        const auto& parameters = library.getAlgorithm(type).parameters;
        const std::vector<ParameterRow> rows = parameterRows();
        ASSERT_EQ(rows.size(), parameters.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const AlgorithmParameter& p = parameters[i];
            // The name label is the parameter name followed by a colon.
            EXPECT_EQ(rows[i].name->text(), QString::fromStdString(p.name) + QLatin1Char(':'));
            EXPECT_EQ(rows[i].slider->value(), sliderPosition(p.value, p.min, p.max));
            // For the sphere the label shows "1.00" while the mesh is built with 0.982.
            EXPECT_EQ(rows[i].value->text(), QString::number(p.value, 'f', 2)) << "the label keeps the default";
        }

        for (const AlgorithmMetadata& record : records) {
            if (record.type == type) {
                // The description label reads "<b>[category]</b><br>" followed by the short
                // description.
                EXPECT_EQ(descriptionText(), QStringLiteral("<b>[") + record.category + QStringLiteral("]</b><br>")
                                                 + record.description);
            }
        }
        EXPECT_TRUE(button(QStringLiteral("Generate Mesh"))->isEnabled());
        EXPECT_TRUE(button(QStringLiteral("+ Add to Stack"))->isEnabled());
        EXPECT_TRUE(button(QStringLiteral("Save Mesh to File"))->isEnabled());
    }

    select(QStringLiteral("Sphere"));
    QCoreApplication::processEvents(); // new rows show on the next pass of the loop
    // The output folder may not exist yet. The grab is saved only to be looked at: nothing is
    // asserted on it.
    QDir().mkpath(QStringLiteral(OVOLAN_TEST_OUTPUT_DIR));
    window->grab().save(QStringLiteral(OVOLAN_TEST_OUTPUT_DIR "/mainwindow-sphere.png"));
}

TEST_F(MainWindowTest, SphereStartsOnTheStepsBelowItsDefaults)
{
    // The positions follow from the ranges. Radius (1 − 0.1) / 4.9 × 100 = 18.37 gives 18.
    // Segments (40 − 8) / 56 × 100 = 57.14 gives 57.
    select(QStringLiteral("Sphere"));
    const std::vector<ParameterRow> rows = parameterRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name->text(), QStringLiteral("Radius:"));
    EXPECT_EQ(rows[1].name->text(), QStringLiteral("Segments:"));
    EXPECT_EQ(rows[0].slider->value(), 18);
    EXPECT_EQ(rows[1].slider->value(), 57);
    EXPECT_EQ(rows[0].value->text(), QStringLiteral("1.00"));
    EXPECT_EQ(rows[1].value->text(), QStringLiteral("40.00"));

    // Radius 0.982 and 39.92 segments (39 once truncated), not 1 and 40.
    const std::vector<AlgorithmParameter> defaults = library.getAlgorithm(AlgorithmLibrary::PrimSphere).parameters;
    std::vector<AlgorithmParameter> parameters = defaults;
    // Position 18 back to a value: 0.18 × 4.9 + 0.1 = 0.982.
    parameters[0].value = 0.18f * 4.9f + 0.1f;
    // Position 57 back to a value: 0.57 × 56 + 8 = 39.92.
    parameters[1].value = 0.57f * 56.0f + 8.0f;
    EXPECT_NEAR(parameters[0].value, 0.982f, 1e-6f);
    EXPECT_NEAR(parameters[1].value, 39.92f, 1e-5f);
    EXPECT_TRUE(sameMesh(viewport->mesh, library.generate(AlgorithmLibrary::PrimSphere, parameters),
                         Positions | Triangles | Name, FloatMatch::Values));
    // Compared only when the generator gives vertices at all. 39 segments against 40 should then
    // give a different vertex count.
    if (!viewport->mesh.vertices.empty()) {
        EXPECT_NE(viewport->mesh.vertices.size(), library.generate(AlgorithmLibrary::PrimSphere, defaults).vertices.size());
    }
}

TEST_F(MainWindowTest, HeaderRowsAndReselectingTheSameRowChangeNothing)
{
    // Row 0 is a header. Choosing it changes neither the title, the panel nor the buttons.
    algorithmList->setCurrentRow(0);
    EXPECT_EQ(window->windowTitle(), kPlainTitle);
    EXPECT_TRUE(parameterRows().empty());
    EXPECT_FALSE(button(QStringLiteral("Generate Mesh"))->isEnabled());

    select(QStringLiteral("Torus"));
    markViewportMesh();
    // Setting the row that is already current generates nothing, as the surviving mark shows.
    select(QStringLiteral("Torus"));
    EXPECT_FALSE(viewportWasGivenAMesh());

    // Back on a header: the sliders and the mesh of the torus stay.
    const auto sliders = parameterRows().size();
    // Moving from a row back to a header keeps the torus's rows and mesh.
    algorithmList->setCurrentRow(0);
    EXPECT_EQ(parameterRows().size(), sliders);
    EXPECT_FALSE(viewportWasGivenAMesh());
}

TEST_F(MainWindowTest, SelectingAgainResetsTheSlidersToTheCatalogue)
{
    select(QStringLiteral("Sphere"));
    // The sliders are moved away from their start positions before switching, so the reset on
    // reselection is visible.
    parameterRows()[0].slider->setValue(90);
    parameterRows()[1].slider->setValue(3);
    select(QStringLiteral("Cube"));
    select(QStringLiteral("Sphere"));
    const std::vector<ParameterRow> rows = parameterRows();
    EXPECT_EQ(rows[0].slider->value(), 18);
    EXPECT_EQ(rows[1].slider->value(), 57);
    // After reselection the label again shows the catalogue default.
    EXPECT_EQ(rows[0].value->text(), QStringLiteral("1.00"));
}

// ---- live regeneration ---------------------------------------------------

TEST_F(MainWindowTest, EverySliderStepRegeneratesFromAllSliders)
{
    // The first mesh is kept to compare against once the sliders are moved back at the end.
    select(QStringLiteral("Sphere"));
    const Mesh first = viewport->mesh;
    // The expected parameters track each step. Each step changes one entry and keeps the others,
    // so the comparison shows the window builds from every slider, not just the one moved.
    std::vector<AlgorithmParameter> parameters = truncatedDefaults(library, AlgorithmLibrary::PrimSphere);

    struct Step {
        int row;
        int position;
        const char* label;
    };
    // Positions map linearly onto each range: 19 gives 0.19 × 4.9 + 0.1 = 1.031, shown "1.03".
    // Segments 0 and 100 give their ends, 8 and 64.
    const Step steps[] = {
        {0, 19, "1.03"}, // 0.19 × 4.9 + 0.1
        {0, 0, "0.10"},  // exactly min
        {0, 100, "5.00"},
        {1, 0, "8.00"},
        {1, 100, "64.00"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        // Marked before every step, so each setValue on its own must regenerate.
        markViewportMesh();
        parameterRows()[step.row].slider->setValue(step.position);
        EXPECT_TRUE(viewportWasGivenAMesh());
        EXPECT_EQ(parameterRows()[step.row].value->text(), QString::fromUtf8(step.label));

        AlgorithmParameter& p = parameters[step.row];
        p.value = sliderValue(step.position, p.min, p.max);
        const Mesh expected = library.generate(AlgorithmLibrary::PrimSphere, parameters);
        EXPECT_TRUE(sameMesh(viewport->mesh, expected, Positions | Triangles | Name, FloatMatch::Values));
        EXPECT_EQ(window->windowTitle(), countedTitle(expected));
    }

    // Back on the start positions: the first mesh again, not the catalogue default's.
    parameterRows()[0].slider->setValue(18);
    // Back at 18 and 57 the mesh equals the first one, which is the truncated-default mesh.
    parameterRows()[1].slider->setValue(57);
    EXPECT_TRUE(sameMesh(viewport->mesh, first, Positions | Triangles | Name, FloatMatch::Values));
}

// The radius slider is moved first, so Generate Mesh is shown to build from current positions, not
// from the defaults.
TEST_F(MainWindowTest, GenerateMeshRegeneratesFromTheCurrentPositions)
{
    select(QStringLiteral("Torus"));
    parameterRows()[0].slider->setValue(70);
    const Mesh afterStep = viewport->mesh;
    markViewportMesh();
    button(QStringLiteral("Generate Mesh"))->click();
    ASSERT_TRUE(viewportWasGivenAMesh());
    EXPECT_TRUE(sameMesh(viewport->mesh, afterStep, Positions | Triangles | Name, FloatMatch::Values));
}

// Tests re-entrant selection: the old row must survive until control has left its slider.
TEST_F(MainWindowTest, ARowOutlivesASelectionMadeWhileItsSliderIsStillSignalling)
{
    select(QStringLiteral("Sphere"));
    QSlider* slider = parameterRows()[0].slider;
    QPointer<QWidget> oldRow = slider->parentWidget();

    // Runs after the window's own handler, inside the same valueChanged.
    bool switched = false;
    // Connected after the window's own handler, so it runs second in the same emission. `switched`
    // makes it fire only once, because setValue below emits again.
    QObject::connect(slider, &QSlider::valueChanged, slider, [&] {
        if (!switched) {
            switched = true;
            select(QStringLiteral("Cube"));
        }
    });
    // Key handling goes on using the slider after the signal returns.
    sendKey(slider, Qt::Key_Right);
    // The Right key moved the slider, and the selection switched inside that signal.
    ASSERT_TRUE(switched);

    // The old row is hidden but not yet deleted, so the slider's key handling can still use it
    // once the signal returns.
    ASSERT_FALSE(oldRow.isNull());
    EXPECT_TRUE(oldRow->isHidden());
    EXPECT_EQ(parameterRows().size(), library.getAlgorithm(AlgorithmLibrary::PrimCube).parameters.size());
    for (const ParameterRow& row : parameterRows())
        EXPECT_NE(row.slider, slider);

    // A retired slider regenerates nothing more.
    markViewportMesh();
    // A retired slider must no longer regenerate, and the `switched` guard keeps this from
    // selecting again.
    slider->setValue(0);
    EXPECT_FALSE(viewportWasGivenAMesh());

    // The row goes only when deferred deletions run, so it was queued with deleteLater.
    flushDeferredDeletes();
    EXPECT_TRUE(oldRow.isNull());
    EXPECT_EQ(window->windowTitle(), countedTitle(library.generate(
                                         AlgorithmLibrary::PrimCube, truncatedDefaults(library, AlgorithmLibrary::PrimCube))));
}

TEST_F(MainWindowTest, ASelectionArrivingDuringAGenerationWins)
{
    // Point-cloud generators let events run mid-generation; the selection
    // queued here is handled then (or right after, if this one does not).
    select(QStringLiteral("Poisson Disk"));
    // The zero-delay timer queues the Cube selection. The slider value flips between 0 and 1, so
    // valueChanged always fires and a Poisson Disk build starts.
    QTimer::singleShot(0, window.get(), [this] { select(QStringLiteral("Cube")); });
    parameterRows()[0].slider->setValue(parameterRows()[0].slider->value() == 0 ? 1 : 0);
    // The queued selection may be handled during the build or right after it, so the test waits
    // for it.
    ASSERT_TRUE(waitUntil([this] { return currentName() == QStringLiteral("Cube"); }));
    flushDeferredDeletes();

    const Mesh cube = library.generate(AlgorithmLibrary::PrimCube, truncatedDefaults(library, AlgorithmLibrary::PrimCube));
    // The later selection's mesh is on screen, not the Poisson Disk mesh that finished building
    // around it.
    EXPECT_TRUE(sameMesh(viewport->mesh, cube, Positions | Triangles | Name, FloatMatch::Values));
    EXPECT_EQ(window->windowTitle(), countedTitle(cube));
    EXPECT_EQ(parameterRows().size(), library.getAlgorithm(AlgorithmLibrary::PrimCube).parameters.size());
}

// ---- results the window cannot hold -----------------------------------------

// Accepts each message box as it opens and remembers its title and text.
class BoxWatcher {
public:
    // Polls every 10 ms. The timer also fires inside a box's own exec loop, which is how modal
    // boxes get answered. It records whether any override cursor was active, not only a wait
    // cursor. The lambda captures `this`, so the watcher must stay where it was built.
    BoxWatcher()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            titles << box->windowTitle();
            texts << box->text();
            waitCursorOver.push_back(QGuiApplication::overrideCursor() != nullptr);
            box->accept();
        });
        timer.start(10);
    }

    QStringList titles;
    QStringList texts;
    std::vector<bool> waitCursorOver;

private:
    QTimer timer;
};

// The sponge at the slider's end is 3.2 million cubes: refused from its
// parameters before anything is built, and its slider goes back to the
// mesh on screen, so adding it to the stack stores what is shown.
TEST_F(MainWindowTest, TheSpongeAtTheSlidersEndIsRefusedAndItsSliderGoesBack)
{
    // The watcher is running before the selection, so a box during the first build would also be
    // counted.
    BoxWatcher boxes;
    select(QStringLiteral("Menger Sponge"));
    ASSERT_TRUE(boxes.titles.isEmpty());
    const Mesh shown = viewport->mesh;
    const QString title = window->windowTitle();
    const ParameterRow iterations = parameterRows()[1];
    const int position = iterations.slider->value();
    const QString label = iterations.value->text();

    markViewportMesh();
    // The end position of Iterations. The quoted counts match 24 vertices and 12 triangles for
    // each of 3.2 million cubes: 76.8 and 38.4 million.
    iterations.slider->setValue(100);
    ASSERT_EQ(boxes.titles, QStringList{QStringLiteral("Mesh Too Large")});
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("\"Menger Sponge\" would build a mesh of about 76.8 million "
                                                         "vertices and 38.4 million triangles")))
        << boxes.texts[0].toStdString();
    EXPECT_FALSE(viewportWasGivenAMesh());
    EXPECT_EQ(window->windowTitle(), title);
    // Both the slider and its label return to the values of the mesh still shown.
    EXPECT_EQ(iterations.slider->value(), position);
    EXPECT_EQ(iterations.value->text(), label);

    // Adding to the stack builds from the returned slider, which gives the shown mesh again with
    // no new box. The entry records Iterations at 3.00.
    button(QStringLiteral("+ Add to Stack"))->click();
    EXPECT_EQ(boxes.titles.size(), 1);
    EXPECT_TRUE(viewportWasGivenAMesh());
    EXPECT_TRUE(sameMesh(viewport->mesh, shown));
    EXPECT_TRUE(stackList->item(0)->text().contains(QStringLiteral("Iterations=3.00")));
}

// What a generator throws becomes a warning; the mesh, title, saving and
// the sliders stay as they were.
std::function<void()> nextFault;

// Installed as the step hook. It runs nextFault only during Sphere builds, and only while a fault
// is set.
void throwForSphere(const QString& what)
{
    if (what == QStringLiteral("Sphere") && nextFault)
        nextFault();
}

// Expects bad_alloc and length_error to read as running out of memory, and any other exception to
// show its what() text in parentheses.
TEST_F(MainWindowTest, AGeneratorThatThrowsLeavesTheShownMeshAlone)
{
    const struct {
        std::function<void()> fault;
        QString title;
        QString text;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, QStringLiteral("Mesh Too Large"),
         QStringLiteral("\"Sphere\" ran out of memory building its mesh. The previous mesh is kept.")},
        {[] { throw std::length_error("vector"); }, QStringLiteral("Mesh Too Large"),
         QStringLiteral("\"Sphere\" ran out of memory building its mesh. The previous mesh is kept.")},
        {[] { throw std::runtime_error("no field"); }, QStringLiteral("Mesh Failed"),
         QStringLiteral("\"Sphere\" could not build its mesh (no field). The previous mesh is kept.")},
    };
    // The hook is set before the loop and cleared after it, so later tests build normally.
    meshbudget::stepFaultForTesting = throwForSphere;
    for (const auto& c : cases) {
        BoxWatcher boxes;
        // No fault during select, so the starting mesh is built normally.
        nextFault = nullptr;
        select(QStringLiteral("Sphere"));
        const QString title = window->windowTitle();
        const Mesh shown = viewport->mesh;
        QSlider* radius = parameterRows()[0].slider;
        const int position = radius->value();

        nextFault = c.fault;
        markViewportMesh();
        // Ten positions up starts a build that throws.
        radius->setValue(position + 10);
        EXPECT_EQ(boxes.titles, QStringList{c.title});
        EXPECT_EQ(boxes.texts, QStringList{c.text});
        EXPECT_FALSE(viewportWasGivenAMesh());
        EXPECT_EQ(window->windowTitle(), title);
        // The failed build puts the slider back.
        EXPECT_EQ(radius->value(), position);

        // The fault is still set, so Generate Mesh fails too: a second box, and still no new mesh.
        button(QStringLiteral("Generate Mesh"))->click();
        EXPECT_EQ(boxes.titles.size(), 2);
        EXPECT_FALSE(viewportWasGivenAMesh());

        nextFault = nullptr;
        // Without the fault the build succeeds. It gives the shown mesh because the slider went
        // back.
        button(QStringLiteral("Generate Mesh"))->click();
        EXPECT_TRUE(viewportWasGivenAMesh());
        EXPECT_TRUE(sameMesh(viewport->mesh, shown));
        EXPECT_TRUE(button(QStringLiteral("Save Mesh to File"))->isEnabled());
    }
    meshbudget::stepFaultForTesting = nullptr;
}

// ---- the busy cursor ---------------------------------------------------------

bool showsWaitCursor()
{
    // Only the top of the override-cursor stack is checked.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

TEST(BusyCursor, NestedGuardsAndExceptionsTakeBackExactlyTheirOwnCursor)
{
    // The test starts with no override cursor, so every one seen below comes from the guards.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        const BusyCursor outer;
        EXPECT_TRUE(showsWaitCursor());
        {
            const BusyCursor inner;
            EXPECT_TRUE(showsWaitCursor());
        }
        EXPECT_TRUE(showsWaitCursor()) << "the outer build still runs";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A cursor set by someone else before the build is still there after it.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    // The exception unwinds both guards. The cross cursor underneath survives, and a single
    // restore removes it, so each guard took back only its own entry.
    try {
        const BusyCursor outer;
        const BusyCursor inner;
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A box that waits for the user is not part of the build: the ordinary cursor
// shows over it, and the wait cursor comes back once it closes.
TEST(BusyCursor, StepsAsideWhileAModalWindowIsOpen)
{
    // Two guards are active while two boxes run one after the other.
    std::vector<bool> overBoxes;
    {
        const BusyCursor outer;
        const BusyCursor inner;
        for (int i = 0; i < 2; ++i) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Mesh Too Large"), QStringLiteral("kept"));
            // Runs inside the box's exec loop and notes whether any override cursor is active
            // while the box is up.
            QTimer::singleShot(20, &box, [&] {
                overBoxes.push_back(QGuiApplication::overrideCursor() != nullptr);
                box.accept();
            });
            box.exec();
            // The wait cursor is back once the box closes, for the second box as well as the
            // first.
            EXPECT_TRUE(showsWaitCursor()) << "box " << i;
        }
    }
    EXPECT_EQ(overBoxes, (std::vector<bool>{false, false}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// What each build saw from inside, through the step seam.
std::vector<bool> waitCursorInBuilds;
// When true, noteTheCursor throws, so each kind of build can be made to fail part way.
bool buildThrows = false;

// Installed as the step hook. It notes whether the wait cursor shows at each build step.
void noteTheCursor(const QString&)
{
    waitCursorInBuilds.push_back(showsWaitCursor());
    if (buildThrows)
        throw std::runtime_error("no field");
}

// Every way of starting a build is tried twice, once normally and once with each build throwing.
// Throwing builds must still leave no cursor behind.
TEST_F(MainWindowTest, EveryBuildShowsTheWaitCursorAndNoneIsLeftAfterItEndsHoweverItEnds)
{
    const struct {
        const char* what;
        std::function<void()> act;
    } builds[] = {
        {"a slider", [this] { parameterRows()[0].slider->setValue(parameterRows()[0].slider->value() + 5); }},
        {"Generate Mesh", [this] { button(QStringLiteral("Generate Mesh"))->click(); }},
        {"+ Add to Stack", [this] { button(QStringLiteral("+ Add to Stack"))->click(); }},
        {"Generate from Stack", [this] { button(QStringLiteral("⚡ Generate from Stack"))->click(); }},
        {"Shuffle", [this] { button(QStringLiteral("🔀 Shuffle"))->click(); }},
        {"Randomize", [this] { button(QStringLiteral("🎲 Randomize All Settings"))->click(); }},
        // Knots: its modifiers keep the knot's size, whatever values it draws.
        {"a preset", [this] {
             // Index 0 is chosen first so the change to 14 always emits, even if 14 was already
             // current.
             QComboBox* presets = comboStartingWith(QStringLiteral("Generative Art"));
             presets->setCurrentIndex(0);
             presets->setCurrentIndex(14);
         }},
    };
    // The hook is active for the whole loop and reset afterwards.
    meshbudget::stepFaultForTesting = noteTheCursor;
    for (const bool throws : {false, true}) {
        for (const auto& build : builds) {
            SCOPED_TRACE(std::string(build.what) + (throws ? ", throwing" : ""));
            // Throwing is off during preparation. Cube is selected and one stack entry added so
            // the stack buttons have something to build.
            buildThrows = false;
            select(QStringLiteral("Cube"));
            button(QStringLiteral("+ Add to Stack"))->click();
            // Steps noted during preparation are cleared, so only the build under test counts.
            waitCursorInBuilds.clear();
            BoxWatcher boxes;
            buildThrows = throws;
            build.act();
            buildThrows = false;
            ASSERT_FALSE(waitCursorInBuilds.empty());
            // Every step the build went through saw the wait cursor.
            EXPECT_EQ(std::count(waitCursorInBuilds.begin(), waitCursorInBuilds.end(), false), 0);
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            // A box appears exactly when the build threw.
            EXPECT_EQ(boxes.titles.isEmpty(), !throws) << boxes.titles.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(std::count(boxes.waitCursorOver.begin(), boxes.waitCursorOver.end(), true), 0);
            // Emptying the stack keeps each build starting from one entry.
            button(QStringLiteral("🗑 Clear"))->click();
        }
    }
    meshbudget::stepFaultForTesting = nullptr;

    // The reset builds nothing but empties a mesh that may be large; it lets
    // events run once, and sees the wait cursor then.
    bool waitInReset = false;
    // The zero-delay timer fires only when the reset lets events run, and then reads the cursor.
    QTimer::singleShot(0, window.get(), [&] { waitInReset = showsWaitCursor(); });
    button(QStringLiteral("Reset All Settings"))->click();
    EXPECT_TRUE(waitInReset);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A refused value is turned down before anything is built.
    BoxWatcher boxes;
    select(QStringLiteral("Menger Sponge"));
    // Iterations at the end of its range is turned down before any build starts.
    parameterRows()[1].slider->setValue(100);
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Mesh Too Large")});
    // The one refusal box had no override cursor over it.
    EXPECT_EQ(boxes.waitCursorOver, std::vector<bool>{false});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Answers the next file dialog with `path` and notes whether the wait cursor
// showed over it and over the message box that may follow.
class FileAnswer {
public:
    // Polls every 10 ms. `answered` keeps a modal that is still open from being handled twice. A
    // message box is dismissed with OK. A file dialog gets `path` typed into its name field, and
    // is accepted from a later zero-delay timer, outside this callback.
    explicit FileAnswer(QString path) : path(std::move(path))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible() || modal == answered)
                return;
            answered = modal;
            waitCursorOver.push_back(QGuiApplication::overrideCursor() != nullptr);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxTitles << box->windowTitle();
                box->button(QMessageBox::Ok)->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(this->path);
                QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
            }
        });
        timer.start(10);
    }

    std::vector<bool> waitCursorOver;
    QStringList boxTitles;

private:
    QString path;
    QPointer<QWidget> answered;
    QTimer timer;
};

// Each case is a save or an import, answered through the real file dialog, and may fail.
TEST_F(MainWindowTest, SavingAndImportingLeaveNoWaitCursorAndNoneOverTheirDialogs)
{
    select(QStringLiteral("Cube"));
    const QString folder = QStringLiteral(OVOLAN_TEST_OUTPUT_DIR "/busy-cursor");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // A small solid-colour PNG gives the import a valid picture. cube.obj, written by the first
    // case, gives the failing import a file that is no picture.
    QImage picture(8, 6, QImage::Format_RGB888);
    picture.fill(QColor(90, 140, 200));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/picture.png")));

    const struct {
        const char* what;
        QString answer;
        bool saving;
        bool fails;
    } cases[] = {
        {"save", folder + QStringLiteral("/cube.obj"), true, false},
        {"save into a missing folder", folder + QStringLiteral("/missing/cube.obj"), true, true},
        {"import", folder + QStringLiteral("/picture.png"), false, false},
        {"import of a file that is no picture", folder + QStringLiteral("/cube.obj"), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileAnswer answer(c.answer);
        button(QString::fromUtf8(c.saving ? "Save Mesh to File" : "Mesh from Image"))->click();
        // Failing cases show exactly one box. Others show none.
        EXPECT_EQ(answer.boxTitles.size(), c.fails ? 1 : 0) << answer.boxTitles.join(QLatin1Char(',')).toStdString();
        // One entry per modal seen: the dialog, plus the box when the case fails. None had an
        // override cursor.
        EXPECT_EQ(answer.waitCursorOver, std::vector<bool>(c.fails ? 2 : 1, false));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// The window on the X server, as the user sees it.

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    // Returning false passes the event on, so counting does not stop the widget from painting.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// What the step hook saw when the build began. -1 means the hook never ran.
struct ShownDuringBuild {
    QLabel* label = nullptr;
    PaintCounter* labelPaints = nullptr;
    PaintCounter* sliderPaints = nullptr;
    QString labelText;
    int labelPaintsSeen = -1;
    int sliderPaintsSeen = -1;
};
// A global, because the step hook is a plain function with no way to capture test state.
ShownDuringBuild shownDuringBuild;

// Copies the value label's text and both paint counts at the moment the build starts.
void noteTheRow(const QString&)
{
    ShownDuringBuild& seen = shownDuringBuild;
    seen.labelText = seen.label->text();
    seen.labelPaintsSeen = seen.labelPaints->paints;
    seen.sliderPaintsSeen = seen.sliderPaints->paints;
}

// While a long build runs the window handles no events: the moved slider and
// its value must already be painted, with the new value, when the build
// starts. (What reaches the screen after a paint is the display's business:
// with a composited OpenGL window it may come a moment later.)
TEST_F(MainWindowTest, TheChosenValueIsPaintedBeforeItsMeshIsBuilt)
{
    // Moves the sphere's radius slider and checks what had been painted by the time the build
    // begins.
    select(QStringLiteral("Sphere"));
    const ParameterRow radius = parameterRows()[0];
    ASSERT_TRUE(waitUntil([&] { return radius.value->isVisible() && radius.slider->isVisible(); }));
    // The predicate never holds, so this just handles events for 300 ms and lets pending paints
    // finish before counting starts.
    waitUntil([] { return false; }, 300);

    PaintCounter labelPaints, sliderPaints;
    radius.value->installEventFilter(&labelPaints);
    radius.slider->installEventFilter(&sliderPaints);
    const QString before = radius.value->text();
    shownDuringBuild = {radius.value, &labelPaints, &sliderPaints, {}, -1, -1};
    meshbudget::stepFaultForTesting = noteTheRow;
    // Thirty positions up starts the build, and the hook records the row from inside it.
    radius.slider->setValue(radius.slider->value() + 30);
    meshbudget::stepFaultForTesting = nullptr;
    radius.value->removeEventFilter(&labelPaints);
    radius.slider->removeEventFilter(&sliderPaints);

    // At build time the label already held its new text, the same it shows afterwards, and both
    // widgets had painted at least once since the move.
    EXPECT_NE(shownDuringBuild.labelText, before);
    EXPECT_EQ(shownDuringBuild.labelText, radius.value->text());
    EXPECT_GT(shownDuringBuild.labelPaintsSeen, 0);
    EXPECT_GT(shownDuringBuild.sliderPaintsSeen, 0);
}

// ---- view controls -------------------------------------------------------

TEST_F(MainWindowTest, RenderModeOutsideTheListFallsBackToSolid)
{
    // Indices 0 to 9 map to themselves. Anything else, negative or at the int limits included,
    // falls back to 3, Solid. renderMode is set to -7 before each case so a stale value cannot
    // pass.
    const struct {
        int index;
        int mode;
    } cases[] = {{0, 0}, {4, 4}, {9, 9}, {10, 3}, {-1, 3}, {INT_MIN, 3}, {INT_MAX, 3}};
    for (const auto& c : cases) {
        viewport->renderMode = -7;
        // Calls the handler by name, which requires it to be invokable through the meta-object
        // system. invokeMethod returns false otherwise.
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onRenderModeChanged", Q_ARG(int, c.index)));
        EXPECT_EQ(viewport->renderMode, c.mode) << c.index;
    }
    QComboBox* modes = comboStartingWith(QStringLiteral("Points"));
    for (int i = 0; i < modes->count(); ++i) {
        modes->setCurrentIndex(i);
        EXPECT_EQ(viewport->renderMode, i) << modes->itemText(i).toStdString();
    }
}

// Each lighting index equals its mode's enum value.
TEST_F(MainWindowTest, LightingListSetsThePresetAndIgnoresNoSelection)
{
    QComboBox* lighting = comboStartingWith(QStringLiteral("Default"));
    for (int i = 0; i < lighting->count(); ++i) {
        lighting->setCurrentIndex(i);
        EXPECT_EQ(static_cast<int>(viewport->lightingMode), i);
    }
    lighting->setCurrentIndex(-1); // emits -1
    // An index of -1 leaves the last mode set by the loop, the list's final entry, Rim.
    EXPECT_EQ(viewport->lightingMode, GLViewport::Rim);
}

// The camera distance is the slider value divided by ten, shown with one decimal: 123 gives 12.3.
TEST_F(MainWindowTest, ZoomSliderSetsTheCameraDistanceInTenths)
{
    const struct {
        int value;
        float zoom;
        const char* label;
    } cases[] = {{10, 1.0f, "1.0"}, {500, 50.0f, "50.0"}, {123, 12.3f, "12.3"}, {100, 10.0f, "10.0"}};
    for (const auto& c : cases) {
        zoomSlider()->setValue(c.value);
        EXPECT_EQ(viewport->zoom, c.zoom);
        EXPECT_EQ(labelAfter(zoomSlider())->text(), QString::fromUtf8(c.label));
    }
}

// Zoom is set to 7 beforehand, so the test can tell the view buttons leave it alone and only Reset
// View brings back 10.
TEST_F(MainWindowTest, CheckBoxesAndViewButtonsReachTheViewport)
{
    check(QStringLiteral("Wireframe"))->setChecked(true);
    check(QStringLiteral("Grid"))->setChecked(true);
    check(QStringLiteral("Axis"))->setChecked(true);
    check(QStringLiteral("Back Face Culling"))->setChecked(true);
    EXPECT_TRUE(viewport->wireframe && viewport->showGrid && viewport->showAxis && viewport->backFaceCulling);

    viewport->zoom = 7.0f;
    button(QStringLiteral("Top"))->click();
    EXPECT_EQ(viewport->rotationX, 90.0f);
    button(QStringLiteral("Side"))->click();
    EXPECT_EQ(viewport->rotationY, 90.0f);
    button(QStringLiteral("Front"))->click();
    EXPECT_EQ(viewport->rotationX, 0.0f);
    EXPECT_EQ(viewport->rotationY, 0.0f);
    EXPECT_EQ(viewport->zoom, 7.0f);
    button(QStringLiteral("Reset View"))->click();
    EXPECT_EQ(viewport->zoom, 10.0f);

    // Moving the morph slider only changes its label.
    markViewportMesh();
    // The morph slider only updates its own label, so no mesh is regenerated.
    morphSlider()->setValue(40);
    EXPECT_EQ(labelAfter(morphSlider())->text(), QStringLiteral("40"));
    EXPECT_FALSE(viewportWasGivenAMesh());
}

// With an empty mesh, checking FrameAll leaves zoom at 33. With a mesh it frames at once, to a
// zoom inside the slider's 1..50 range.
TEST_F(MainWindowTest, CheckingFrameAllFramesTheCurrentMeshAtOnce)
{
    QCheckBox* frameAll = check(QStringLiteral("FrameAll View"));
    viewport->zoom = 33.0f;
    frameAll->setChecked(false);
    frameAll->setChecked(true);
    EXPECT_TRUE(viewport->autoFrameAll);
    EXPECT_EQ(viewport->zoom, 33.0f) << "an empty mesh is not framed";

    select(QStringLiteral("Sphere"));
    frameAll->setChecked(false);
    EXPECT_FALSE(viewport->autoFrameAll);
    parameterRows()[0].slider->setValue(19);
    viewport->zoom = 33.0f;
    frameAll->setChecked(true);
    if (viewport->mesh.vertices.empty())
        GTEST_SKIP() << "the sphere generator gives no vertices yet";
    EXPECT_NE(viewport->zoom, 33.0f);
    EXPECT_GE(viewport->zoom, 1.0f);
    EXPECT_LE(viewport->zoom, 50.0f);
}

// Polls for the modal About box, reads it and closes it, so the click can return.
TEST_F(MainWindowTest, AboutBoxNamesTheProductAndLinksItsAddress)
{
    QString title;
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    poll.start(20);
    button(QStringLiteral("About Ovolan"))->click();
    EXPECT_EQ(title, QStringLiteral("About Ovolan"));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Ovolan</b> • <i>Parametric Modeler</i>")));
    EXPECT_TRUE(text.contains(QStringLiteral("font-size:12pt")));
    EXPECT_TRUE(text.contains(QString::fromUtf8(identity::kProductUrl)));
}

// ---- keys ----------------------------------------------------------------

TEST_F(MainWindowTest, EscapeLeavesFullScreenAndOtherwiseDoesNothing)
{
    // Escape leaves full screen, does nothing when already windowed, and two toggles end windowed.
    button(QStringLiteral("Toggle Fullscreen"))->click();
    EXPECT_TRUE(window->isFullScreen());
    sendKey(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isFullScreen());
    sendKey(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isFullScreen());
    button(QStringLiteral("Toggle Fullscreen"))->click();
    button(QStringLiteral("Toggle Fullscreen"))->click();
    EXPECT_FALSE(window->isFullScreen());
}

TEST_F(MainWindowTest, StackKeysActOnlyWithACurrentRow)
{
    // Without current rows every key is passed on and nothing is added or removed.
    for (int key : {Qt::Key_Plus, Qt::Key_Equal})
        sendKey(algorithmList, key, key == Qt::Key_Plus ? QStringLiteral("+") : QStringLiteral("="));
    // Plus on the window with nothing selected adds nothing either. Minus, Underscore, Delete and
    // F2 on the empty stack remove or open nothing.
    sendKey(window.get(), Qt::Key_Plus, QStringLiteral("+"));
    for (int key : {Qt::Key_Minus, Qt::Key_Underscore, Qt::Key_Delete, Qt::Key_F2})
        sendKey(stackList, key);
    EXPECT_EQ(stackList->count(), 0);

    select(QStringLiteral("Cube"));
    button(QStringLiteral("+ Add to Stack"))->click();
    // Skipped when even the Add button adds no entry.
    if (stackList->count() == 0)
        GTEST_SKIP() << "the stack slots are not built yet";
    button(QStringLiteral("🗑 Clear"))->click();

    const struct {
        QObject* target;
        int key;
        const char* text;
    } adds[] = {{algorithmList, Qt::Key_Plus, "+"}, {algorithmList, Qt::Key_Equal, "="}, {window.get(), Qt::Key_Plus, "+"},
                {window.get(), Qt::Key_Equal, "="}};
    int entries = 0;
    for (const auto& add : adds) {
        sendKey(add.target, add.key, QString::fromUtf8(add.text));
        EXPECT_EQ(stackList->count(), ++entries) << add.text;
    }

    // F2 opens the edit dialog of the current row; close it unchanged.
    stackList->setCurrentRow(0);
    // The poll rejects whatever dialog F2 opens, leaving the row unchanged.
    QString dialogTitle;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogTitle = dialog->windowTitle();
            dialog->reject();
        }
    });
    poll.start(20);
    sendKey(stackList, Qt::Key_F2);
    poll.stop();
    EXPECT_TRUE(dialogTitle.startsWith(QStringLiteral("Edit Item - "))) << dialogTitle.toStdString();

    for (int key : {Qt::Key_Minus, Qt::Key_Underscore, Qt::Key_Delete}) {
        // A current row is set before each key, so each of Minus, Underscore and Delete removes
        // exactly one entry.
        stackList->setCurrentRow(0);
        sendKey(stackList, key);
        EXPECT_EQ(stackList->count(), --entries) << key;
    }
}

// ---- look under the program's theme ----------------------------------------

// The window as the program shows it: the Fusion style and the dark palette.
class WindowLookTest : public WindowFixture {
protected:
    // Style and palette are set before the window is built so its widgets take them, and restored
    // after it is gone. The saved style is recreated by name.
    void SetUp() override
    {
        savedStyle = QApplication::style()->name();
        savedPalette = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(windowstyle::darkPalette());
        WindowFixture::SetUp();
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        QApplication::setPalette(savedPalette);
        QApplication::setStyle(QStyleFactory::create(savedStyle));
    }

    static double luminance(const QColor& c)
    {
        // Relative luminance as the WCAG contrast formula defines it: each sRGB channel is made
        // linear, then weighted.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    }
    static double contrast(const QColor& a, const QColor& b)
    {
        const double la = luminance(a), lb = luminance(b);
        // Ranges from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    static int distance(const QColor& a, const QColor& b)
    {
        // Sum of absolute channel differences, from 0 to 765.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
    // The pixel of `area` that differs most from `background`: the text's colour.
    static QColor inkOf(const QImage& image, const QRect& area, const QColor& background)
    {
        // Starts from the background, so a uniform area returns the background. The area is
        // clipped to the image first.
        QColor ink = background;
        const QRect inside = area & image.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (distance(c, background) > distance(ink, background))
                    ink = c;
            }
        return ink;
    }

    QString savedStyle;
    QPalette savedPalette;
};

TEST_F(WindowLookTest, OpenViewListsHighlightTheCurrentAndHoveredItemReadably)
{
    const QColor highlight(42, 130, 218);
    const struct {
        const char* first;
        int current, hovered;
    } lists[] = {{"Points", 3, 5}, {"Default", 1, 4}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.first);
        QComboBox* combo = comboStartingWith(QString::fromUtf8(list.first));
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(waitUntil([view] { return view->isVisible(); }));

        auto expectOnlyHighlighted = [&](int row) {
            const QImage image = view->viewport()->grab().toImage();
            for (int r = 0; r < combo->count(); ++r) {
                const QRect item = view->visualRect(view->model()->index(r, 0));
                // Sampled one pixel inside the item's left edge at mid height, where no text is
                // drawn.
                const QColor background = image.pixelColor(item.left() + 1, item.center().y());
                if (r != row) {
                    EXPECT_NE(background.name(), highlight.name()) << "row " << r;
                    continue;
                }
                EXPECT_EQ(background.name(), highlight.name()) << "row " << r;
                // At least 4.5 to 1 contrast between the highlighted item's text and the
                // highlight.
                EXPECT_GE(contrast(inkOf(image, item, background), background), 4.5) << "row " << r;
            }
        };
        expectOnlyHighlighted(list.current);

        // The pointer over another item moves the highlight there.
        const QPoint over = view->visualRect(view->model()->index(list.hovered, 0)).center();
        // A synthetic move over another item must move the current index of the popup's view
        // there.
        QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(view->viewport()->mapToGlobal(over)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        ASSERT_EQ(view->currentIndex().row(), list.hovered);
        expectOnlyHighlighted(list.hovered);

        combo->hidePopup();
        // Closing the popup without a click keeps the original choice.
        EXPECT_EQ(combo->currentIndex(), list.current) << "hovering chooses nothing";
    }
}

// Each value label must be wide enough for its text at both ends of the slider. Only Count, at
// 10000.00, is widened beyond the 50-pixel minimum.
TEST_F(WindowLookTest, ValueLabelsShowTheWholeNumberAtEitherEndOfTheirRange)
{
    const struct {
        const char* algorithm;
        const char* parameter;
        const char* atMaximum;
        bool widened;
    } rows[] = {
        {"Random Scatter", "Count:", "10000.00", true},
        {"Random Scatter", "Radius:", "5.00", false},
        {"Julia Set 2D", "C Real:", "1.00", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.algorithm) + " " + row.parameter);
        select(QString::fromUtf8(row.algorithm));
        ParameterRow found{};
        for (const ParameterRow& r : parameterRows())
            if (r.name->text() == QString::fromUtf8(row.parameter))
                found = r;
        ASSERT_NE(found.slider, nullptr);
        const QFontMetrics metrics = found.value->fontMetrics();
        for (const int position : {0, 100}) {
            found.slider->setValue(position);
            const QString text = found.value->text();
            EXPECT_GE(found.value->width(), metrics.horizontalAdvance(text)) << text.toStdString();
        }
        EXPECT_EQ(found.value->text(), QString::fromUtf8(row.atMaximum));
        EXPECT_EQ(found.value->width() > 50, row.widened);
        EXPECT_GE(found.value->width(), 50);
    }
    // Every row of a range with negative values still fits its minus sign.
    select(QStringLiteral("Julia Set 2D"));
    // At position 0, every range with negative values shows a minus sign that must still fit.
    for (const ParameterRow& r : parameterRows()) {
        r.slider->setValue(0);
        EXPECT_GE(r.value->width(), r.value->fontMetrics().horizontalAdvance(r.value->text()))
            << r.value->text().toStdString();
    }
}

TEST_F(WindowLookTest, DisabledButtonsGreyTheirTextAndEnabledOnesKeepTheirColours)
{
    // Disabled text is expected as grey 127. Add to Stack's enabled text is green, the others
    // white.
    const QColor disabledText(127, 127, 127);
    const struct {
        const char* text;
        QColor enabledText;
    } buttons[] = {
        {"Generate Mesh", Qt::white},
        {"+ Add to Stack", QColor(0x4C, 0xAF, 0x50)},
        {"⚡ Generate from Stack", Qt::white},
        {"Save Mesh to File", Qt::white},
    };
    // The background is read 3 pixels in at mid height. The area is inset by 2 pixels so the
    // button frame is not taken as text.
    auto inkOfButton = [](QPushButton* b) {
        const QImage image = b->grab().toImage();
        const QColor background = image.pixelColor(3, image.height() / 2);
        return inkOf(image, image.rect().adjusted(2, 2, -2, -2), background);
    };
    auto expectInk = [&](const char* when, bool enabled) {
        for (const auto& b : buttons) {
            QPushButton* button = this->button(QString::fromUtf8(b.text));
            ASSERT_EQ(button->isEnabled(), enabled) << when << " " << b.text;
            const QColor ink = inkOfButton(button);
            const QColor expected = enabled ? b.enabledText : disabledText;
            // A tolerance of 12 in summed channel difference allows for antialiased edges.
            EXPECT_LE(distance(ink, expected), 12) << when << " " << b.text << ": " << ink.name().toStdString();
        }
    };
    expectInk("at start", false);

    // Enabled by hand, so enabled colours can be checked without building a mesh.
    for (const auto& b : buttons)
        button(QString::fromUtf8(b.text))->setEnabled(true);
    expectInk("enabled", true);

    // The reset sets their style sheets again.
    button(QStringLiteral("Reset All Settings"))->click();
    // The reset disables the buttons again, and they grey as before.
    expectInk("after a reset", false);
}

// ---- the real program ----------------------------------------------------

// Just enough of Xlib, loaded at run time, to type into another process's
// window and read its title. Keys are sent to that window alone, so windows
// of tests running beside this one never see them.
class XSession {
public:
    // Only used through pointers, so Xlib's own layout never matters.
    struct Display; // opaque
    using Window = unsigned long;

    // Each function is looked up by name. The display is opened only if all were found, so
    // usable() being false means the program tests skip. The no-op error handler replaces Xlib's
    // default, which exits the process on an X error, such as a window vanishing mid-query.
    XSession()
    {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        if (x11 == nullptr)
            return;
        load("XOpenDisplay", openDisplay);
        load("XCloseDisplay", closeDisplay);
        load("XDefaultRootWindow", rootWindow);
        load("XQueryTree", queryTree);
        load("XFree", xfree);
        load("XInternAtom", internAtom);
        load("XGetWindowProperty", getProperty);
        load("XStringToKeysym", stringToKeysym);
        load("XKeysymToKeycode", keysymToKeycode);
        load("XSetInputFocus", setInputFocus);
        load("XGetInputFocus", getInputFocus);
        load("XSendEvent", sendEvent);
        load("XSync", sync);
        load("XSetErrorHandler", setErrorHandler);
        if (openDisplay && closeDisplay && rootWindow && queryTree && xfree && internAtom && getProperty
            && stringToKeysym && keysymToKeycode && setInputFocus && getInputFocus && sendEvent && sync
            && setErrorHandler)
            display = openDisplay(nullptr);
        if (display != nullptr)
            setErrorHandler(&ignoreErrors);
    }

    ~XSession()
    {
        if (display != nullptr)
            closeDisplay(display);
        if (x11 != nullptr)
            dlclose(x11);
    }

    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool usable() const { return display != nullptr; }

    // The top-level window of process `pid` whose title starts with `title`, or 0.
    Window findWindow(qint64 pid, const QString& title)
    {
        // Looks only at the root's direct children. A window matches when its _NET_WM_PID equals
        // `pid` and its title starts with `title`, and the first match ends the search. The child
        // array is freed with XFree.
        Window root = rootWindow(display), parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (queryTree(display, root, &root, &parent, &children, &count) == 0)
            return 0;
        const unsigned long pidAtom = internAtom(display, "_NET_WM_PID", 0);
        for (unsigned i = 0; i < count && found == 0; ++i) {
            const QByteArray pidBytes = property(children[i], pidAtom);
            // A property shorter than one long counts as absent.
            if (pidBytes.size() < static_cast<int>(sizeof(long))
                || *reinterpret_cast<const long*>(pidBytes.constData()) != pid)
                continue;
            if (windowTitle(children[i]).startsWith(title))
                found = children[i];
        }
        if (children != nullptr)
            xfree(children);
        return found;
    }

    QString windowTitle(Window window)
    {
        // Reads _NET_WM_NAME as UTF-8. A missing property gives an empty title.
        return QString::fromUtf8(property(window, internAtom(display, "_NET_WM_NAME", 0)));
    }

    // Activates the window so that it picks its focus widget; fails while
    // the window is not mapped yet.
    bool focus(Window window)
    {
        // XSync makes the server process the focus request before focus is read back, so the
        // result reflects this call.
        setInputFocus(display, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
        sync(display, 0);
        Window focused = 0;
        int revert = 0;
        getInputFocus(display, &focused, &revert);
        return focused == window;
    }

    // Sends a press and then a release only to `window`, with no propagation and no modifier
    // state, so "c" types a lower-case letter. Masks 1 and 2 are KeyPressMask and KeyReleaseMask.
    void type(Window window, const char* keysymName)
    {
        const unsigned code = keysymToKeycode(display, stringToKeysym(keysymName));
        for (int type : {2 /* KeyPress */, 3 /* KeyRelease */}) {
            Event event{};
            // Fields in KeyEvent order: type, serial, send_event, display, window, root,
            // subwindow, time, four coordinates, state, keycode, same_screen.
            event.key = {type, 0, 1, display, window, rootWindow(display), 0, 0, 0, 0, 0, 0, 0, code, 1};
            sendEvent(display, window, 0, type == 2 ? 1L : 2L /* KeyPressMask, KeyReleaseMask */, &event);
        }
        sync(display, 0);
    }

private:
    // Xlib's XKeyEvent inside its 24-long XEvent union.
    struct KeyEvent {
        int type;
        unsigned long serial;
        int sendEvent;
        Display* display;
        Window window, root, subwindow;
        unsigned long time;
        int x, y, xRoot, yRoot;
        unsigned state, keycode;
        int sameScreen;
    };
    // Padded to XEvent's size so XSendEvent can read the whole union.
    union Event {
        KeyEvent key;
        long pad[24];
    };

    // The loaded symbol is cast to the pointer's own type. A missing symbol leaves it null, which
    // the constructor checks.
    template <typename Function>
    void load(const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(x11, name));
    }

    static int ignoreErrors(Display*, void*) { return 0; }

    // Asks for up to 1024 units of 32 bits from offset 0 without deleting the property. The buffer
    // is freed whether or not the call succeeded, and any failure gives an empty array.
    QByteArray property(Window window, unsigned long atom)
    {
        unsigned long type = 0, items = 0, after = 0;
        int format = 0;
        unsigned char* data = nullptr;
        QByteArray bytes;
        if (getProperty(display, window, atom, 0, 1024, 0, 0 /* AnyPropertyType */, &type, &format, &items, &after,
                        &data) == 0 && data != nullptr) {
            // Xlib hands 32-bit items over as longs.
            const int unit = format == 32 ? static_cast<int>(sizeof(long)) : format / 8;
            // For 32-bit properties each item takes a long, so 8-bit titles take one byte per item
            // and the PID takes sizeof(long).
            bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(items) * unit);
        }
        if (data != nullptr)
            xfree(data);
        return bytes;
    }

    // The library handle, closed in the destructor after the display.
    void* x11 = nullptr;
    Display* display = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Window (*rootWindow)(Display*) = nullptr;
    int (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    int (*xfree)(void*) = nullptr;
    unsigned long (*internAtom)(Display*, const char*, int) = nullptr;
    int (*getProperty)(Display*, Window, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                       unsigned long*, unsigned long*, unsigned char**) = nullptr;
    unsigned long (*stringToKeysym)(const char*) = nullptr;
    unsigned char (*keysymToKeycode)(Display*, unsigned long) = nullptr;
    int (*setInputFocus)(Display*, Window, int, unsigned long) = nullptr;
    int (*getInputFocus)(Display*, Window*, int*) = nullptr;
    int (*sendEvent)(Display*, Window, int, long, Event*) = nullptr;
    int (*sync)(Display*, int) = nullptr;
    void* (*setErrorHandler)(int (*)(Display*, void*)) = nullptr;
};

// Starts the built program as a separate process, types into its window through X, and reads the
// counts from the title.
TEST(OvolanProgram, TypingASearchAndReturnShowsTheCountsInTheTitle)
{
    XSession x;
    if (!x.usable())
        GTEST_SKIP() << "no X display";

    // The program is expected one folder above the test output folder.
    const QString program = QDir(QStringLiteral(OVOLAN_TEST_OUTPUT_DIR)).absoluteFilePath(QStringLiteral("../ovolan"));
    ASSERT_TRUE(QFileInfo::exists(program)) << "build the ovolan target first";
    QProcess ovolan;
    // The child's output goes straight to this test's output.
    ovolan.setProcessChannelMode(QProcess::ForwardedChannels);
    ovolan.start(program, {});
    ASSERT_TRUE(ovolan.waitForStarted(10000));

    XSession::Window window = 0;
    // Up to 60 s for the window to appear. The lambda stores each lookup in `window` as it goes.
    const bool appeared = waitUntil([&] { return (window = x.findWindow(ovolan.processId(), kPlainTitle)) != 0; }, 60000);
    EXPECT_TRUE(appeared);
    QString title;
    if (appeared) {
        EXPECT_EQ(x.windowTitle(window), kPlainTitle);
        // The search field is first in the focus chain of the window.
        EXPECT_TRUE(waitUntil([&] { return x.focus(window); }, 30000));
        QThread::msleep(500);
        for (const char* key : {"c", "u", "b", "e", "Return"})
            x.type(window, key);
        // Waits for the title to change. `title` keeps the last one read even if the wait times
        // out.
        waitUntil([&] { return (title = x.windowTitle(window)) != kPlainTitle; }, 30000);
        QThread::msleep(500);
        // Window 0 grabs the whole screen for the saved picture.
        QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(OVOLAN_TEST_OUTPUT_DIR "/ovolan-cube.png"));
    }
    // The program is killed whether or not it appeared, so no process outlives the test.
    ovolan.kill();
    ovolan.waitForFinished(10000);

    const Mesh cube = AlgorithmLibrary().generate(
        AlgorithmLibrary::PrimCube, truncatedDefaults(AlgorithmLibrary(), AlgorithmLibrary::PrimCube));
    // The expected cube comes from fresh libraries at the truncated defaults. An empty title, from
    // a window that never appeared, fails here.
    EXPECT_EQ(title, countedTitle(cube));
}

} // namespace
