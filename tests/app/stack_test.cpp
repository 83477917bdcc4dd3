// The algorithm stack through the window: editing, the row texts and title,
// evaluation by class (modifier, merge with fitting, replace and morph), the
// size budget, and user actions arriving while an evaluation lets events run.

#include "algorithms/MeshSize.h"
#include "algorithms/stack/StackModifiers.h"
#include "app/MeshBudget.h"
#include "app/WindowFixture.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QRegularExpression>

#include <functional>
#include <new>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace windowtest;
using namespace meshchecks;
using T = AlgorithmLibrary::AlgorithmType;

// Adds to the window fixture the steps these tests repeat: adding an entry with its sliders at the
// start or at a set position, answering the modal windows that open while a stack evaluates, and
// checking that the list, its group title, the generate button and the window title agree.
class StackTest : public WindowFixture {
protected:
    // Buttons are looked up by their visible labels, emoji included, so a relabelled button in the
    // window has to be relabelled here as well.
    QPushButton* add() const { return button(QStringLiteral("+ Add to Stack")); }
    QPushButton* fromStack() const { return button(QStringLiteral("⚡ Generate from Stack")); }
    // The stack list is expected to sit directly in its group box; the title checks read the title
    // through this pointer.
    QGroupBox* stackGroup() const { return qobject_cast<QGroupBox*>(stackList->parentWidget()); }

    // Selects an algorithm and appends it with its sliders as they stand.
    void push(const QString& displayName)
    {
        select(displayName);
        add()->click();
    }

    // Selects, moves every slider to `position`, then appends.
    void pushAt(const QString& displayName, int position)
    {
        // Positions run 0..100 across each parameter's range: Size in 0.1..5 at position 18 is 0.1
        // + 0.18 × 4.9 = 0.982, and 100 leaves every parameter at its maximum, as atMaximum below
        // assumes.
        select(displayName);
        for (const ParameterRow& row : parameterRows())
            row.slider->setValue(position);
        add()->click();
    }

    // Closes every message box and dialog that opens, remembering their texts.
    void closeDialogsAsTheyOpen()
    {
        // The check runs on every tick of the timer, including ticks delivered while a modal box
        // or dialog runs its own event loop, which is how a box opened deep inside an evaluation
        // still gets closed.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // QMessageBox derives from QDialog, so boxes must be recognised first; otherwise they
            // would be answered as edit dialogs and their texts never recorded.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seenBoxes << box->text();
                box->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                // Tests set answerDialog only around the action that opens a dialog, so any other
                // dialog, such as an edit opened by the random actions below, is rejected.
                if (answerDialog)
                    answerDialog(dialog);
                else
                    dialog->reject();
            }
        });
        // Looks every 10 ms; the timer keeps running until a test stops it or the fixture is
        // destroyed.
        closer.start(10);
    }

    // Checks what every change to the stack must keep, whether it was applied or refused: the
    // group title counts the rows, generating is possible only with at least one row, and a
    // counted window title describes the mesh actually shown.
    void expectConsistent() const
    {
        const int n = stackList->count();
        const QString title = stackGroup()->title();
        if (n == 0) {
            EXPECT_EQ(title, QStringLiteral("Algorithm Stack"));
        } else {
            // One row gives "Algorithm Stack (1 item)" and two give "Algorithm Stack (2 items)";
            // an empty list drops the parentheses altogether.
            EXPECT_EQ(title, QStringLiteral("Algorithm Stack (%1 %2)").arg(n).arg(n == 1 ? "item" : "items"));
        }
        EXPECT_EQ(fromStack()->isEnabled(), n > 0);
        // The plain title is accepted as it is; any other title must be the counted title of the
        // viewport's mesh, so a refused change cannot leave counts of a mesh that is not shown.
        if (window->windowTitle() != kPlainTitle) {
            EXPECT_EQ(window->windowTitle(), countedTitle(viewport->mesh));
        }
    }

    // Row texts in list order, numbering included, so comparing two snapshots catches a change in
    // order, in values or in count.
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < stackList->count(); ++i)
            texts << stackList->item(i)->text();
        return texts;
    }

    // Owned by the fixture and connected only by closeDialogsAsTheyOpen, so tests that never call
    // it leave modal windows to their own handlers.
    QTimer closer;
    // Texts of the boxes closed, oldest first; tests clear it between cases and use its size to
    // count the refusals of one action.
    QStringList seenBoxes;
    // How an edit dialog that opens is answered; rejected when unset.
    std::function<void(QDialog*)> answerDialog;
};

// Moves every slider of an edit dialog to `position` and confirms it.
void confirmAt(QDialog* dialog, int position)
{
    // Every slider of the dialog is moved, so a dialog with several parameters gets all of them at
    // position; if no button reads Ok nothing is clicked, the dialog stays open and the closer
    // calls the answer again on its next tick.
    for (QSlider* slider : dialog->findChildren<QSlider*>())
        slider->setValue(position);
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Ok"))
            return b->click();
}

// Makes every guarded step throw, as a failing allocation would, while it lives.
struct EveryStepFails {
    // The hook receives a description of the step and is cleared on destruction, so the fault
    // lasts exactly as long as the object's scope, whatever the action inside it did.
    EveryStepFails() { meshbudget::stepFaultForTesting = [](const QString&) { throw std::bad_alloc(); }; }
    ~EveryStepFails() { meshbudget::stepFaultForTesting = nullptr; }
};

TEST_F(StackTest, RowsAndTitleFollowTheEntries)
{
    EXPECT_EQ(stackGroup()->title(), QStringLiteral("Algorithm Stack"));
    EXPECT_FALSE(fromStack()->isEnabled());

    // The row text is read from the algorithm list before adding, since the stack row is expected
    // to repeat it after its number.
    select(QStringLiteral("Cube"));
    const QString rowText = algorithmList->currentItem()->text();
    add()->click();
    ASSERT_EQ(stackList->count(), 1);
    // Size 1 in 0.1..5 starts at position 18: 0.982
    EXPECT_EQ(stackList->item(0)->text(), QStringLiteral("1. ") + rowText + QStringLiteral(" (Size=0.98)"));
    EXPECT_EQ(stackGroup()->title(), QStringLiteral("Algorithm Stack (1 item)"));
    EXPECT_TRUE(fromStack()->isEnabled());

    // Segments=39.92 shows that a row prints the value its slider position gives, not a rounded
    // whole number.
    push(QStringLiteral("Torus"));
    ASSERT_EQ(stackList->count(), 2);
    EXPECT_TRUE(stackList->item(1)->text().startsWith(QStringLiteral("2. ")));
    EXPECT_TRUE(stackList->item(1)->text().endsWith(
        QStringLiteral(" (Major Radius=1.00, Minor Radius=0.30, Segments=39.92)")));
    EXPECT_EQ(stackGroup()->title(), QStringLiteral("Algorithm Stack (2 items)"));

    // Clearing empties the list, but the viewport is expected to keep the mesh it showed.
    const Mesh shown = viewport->mesh;
    button(QStringLiteral("🗑 Clear"))->click();
    EXPECT_EQ(stackList->count(), 0);
    EXPECT_EQ(stackGroup()->title(), QStringLiteral("Algorithm Stack"));
    EXPECT_FALSE(fromStack()->isEnabled());
    EXPECT_TRUE(sameMesh(viewport->mesh, shown, Positions | Triangles | Name, FloatMatch::Values));
}

TEST_F(StackTest, ModifierAfterACubeGivesItsCounts)
{
    // Built straight from the library to pin the counts the cases below are derived from: six
    // faces with four vertices each and two triangles each.
    const Mesh cube = library.generate(T::PrimCube, truncatedDefaults(library, T::PrimCube));
    ASSERT_EQ(cube.vertices.size(), 24u);
    ASSERT_EQ(cube.triangles.size(), 12u);
    struct Case {
        const char* modifier;
        size_t vertices;
        size_t triangles;
    };
    // Window start values: Repeat 2 x 2 x 2, Array 4 copies, one Subdivide pass
    // (30 distinct edges), Decimate keeps every second vertex.
    const Case cases[] = {
        {"Mirror", 48, 24}, {"Solidify", 48, 24}, {"Extrude", 48, 24}, {"Array", 96, 48},
        {"Repeat Domain", 192, 96}, {"Subdivide", 54, 48}, {"Decimate", 12, 12}, {"Twist Deform", 24, 12},
    };
    // Each case clears first so the modifier acts on a lone cube. For Subdivide, the six faces
    // share no vertices, so each has four sides and a diagonal: 6 × 5 = 30 edges, giving 24 + 30 =
    // 54 vertices, while each triangle splits in four, 12 × 4 = 48. Repeat Domain's 2 × 2 × 2 = 8
    // copies give 24 × 8 = 192 vertices.
    for (const Case& c : cases) {
        button(QStringLiteral("🗑 Clear"))->click();
        push(QStringLiteral("Cube"));
        push(QString::fromUtf8(c.modifier));
        EXPECT_EQ(viewport->mesh.vertices.size(), c.vertices) << c.modifier;
        EXPECT_EQ(viewport->mesh.triangles.size(), c.triangles) << c.modifier;
        // The title is checked in every case, so a modifier that changes the counts cannot leave
        // the previous ones in it.
        EXPECT_EQ(window->windowTitle(), countedTitle(viewport->mesh)) << c.modifier;
    }
}

TEST_F(StackTest, MergeAppendsAndFitsOnlyTheFlatPatterns)
{
    // Sphere then Helix is a plain merge: the result holds the sphere's vertices first and the
    // helix's after them, neither moved nor scaled.
    push(QStringLiteral("Sphere"));
    const Mesh sphere = viewport->mesh;
    push(QStringLiteral("Helix"));
    const Mesh helix = library.generate(T::ParamHelix, truncatedDefaults(library, T::ParamHelix));
    ASSERT_EQ(viewport->mesh.vertices.size(), sphere.vertices.size() + helix.vertices.size());
    ASSERT_EQ(viewport->mesh.triangles.size(), sphere.triangles.size() + helix.triangles.size());
    // The helix's first vertex sits at index sphere.vertices.size() at exactly its generated
    // position, which is how the test tells an append from a fit.
    EXPECT_EQ(viewport->mesh.vertices[sphere.vertices.size()].position, helix.vertices[0].position);
    // The merged mesh keeps the first entry's name.
    EXPECT_EQ(viewport->mesh.name, sphere.name);

    button(QStringLiteral("🗑 Clear"))->click();
    push(QStringLiteral("Sphere"));
    // Hexagonal Grid is fitted rather than appended as generated: the checks below compare its box
    // with the sphere's.
    push(QStringLiteral("Hexagonal Grid"));
    const Mesh& m = viewport->mesh;
    ASSERT_GT(m.vertices.size(), sphere.vertices.size());
    // The grid's bounds are taken over the appended vertices only, from index
    // sphere.vertices.size() to the end; both ends start at the first of them, so no sentinel
    // value is needed.
    Vec3 lo = m.vertices[sphere.vertices.size()].position, hi = lo;
    for (size_t i = sphere.vertices.size(); i < m.vertices.size(); ++i) {
        const Vec3& p = m.vertices[i].position;
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    Vec3 slo, shi;
    sphere.getBounds(slo, shi);
    const float sphereExtent = std::max({shi.x - slo.x, shi.y - slo.y, shi.z - slo.z});
    // Fitting is checked on the largest side of each box, not on every side, and on the centres,
    // both within 1e-4.
    EXPECT_NEAR(std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}), sphereExtent, 1e-4f);
    EXPECT_VEC3_NEAR((lo + hi) * 0.5f, (slo + shi) * 0.5f, 1e-4f);
}

// Every slider at its maximum, as pushAt(name, 100) leaves them.
std::vector<AlgorithmParameter> atMaximum(const AlgorithmLibrary& library, T type)
{
    // A copy of the library's parameters with each value at its max; generating from it gives the
    // mesh that pushAt(name, 100) should produce, without reading the window.
    auto params = library.getAlgorithm(type).parameters;
    for (AlgorithmParameter& p : params)
        p.value = p.max;
    return params;
}

TEST_F(StackTest, MorphAtTheEndsGivesEitherMesh)
{
    // Plane at position 0, then Torus at 100, which replaces it; the morph slider then blends
    // between the mesh before the Torus entry and the Torus's own mesh.
    pushAt(QStringLiteral("Plane"), 0);
    const Mesh first = viewport->mesh;
    pushAt(QStringLiteral("Torus"), 100);
    const Mesh second = library.generate(T::PrimTorus, atMaximum(library, T::PrimTorus));

    // At 100 the replacing entry's own mesh, name included.
    ASSERT_TRUE(sameMesh(viewport->mesh, second, Positions | Triangles | Name, FloatMatch::Values));

    // At 0 the previous positions on the previous (subdivided) triangles, named "Mesh".
    morphSlider()->setValue(0);
    // Regenerating evaluates with the slider's new value; moving the slider alone is not relied on
    // to evaluate.
    fromStack()->click();
    const Mesh& m = viewport->mesh;
    EXPECT_EQ(m.name, "Mesh");
    // The plane's vertices keep their indices and positions at the front, and more may follow,
    // since its triangles were subdivided towards the torus's count.
    ASSERT_GE(m.vertices.size(), first.vertices.size());
    for (size_t i = 0; i < first.vertices.size(); ++i)
        EXPECT_EQ(m.vertices[i].position, first.vertices[i].position);
    EXPECT_TRUE(meshchecks::indicesValid(m));
    EXPECT_GT(m.triangles.size(), first.triangles.size()); // the plane was subdivided towards the torus
}

TEST_F(StackTest, MorphAtHalfGivesMidpoints)
{
    // Two cubes of different size: same layout, so no subdivision is needed.
    pushAt(QStringLiteral("Cube"), 0);
    // Position 0 gives Size 0.1 and position 100 gives Size 5: two cubes with the same 24 vertices
    // in the same order, so the morph pairs vertex i with vertex i.
    const Mesh small = viewport->mesh;
    pushAt(QStringLiteral("Cube"), 100);
    const Mesh large = library.generate(T::PrimCube, {{"Size", 5, 0.1f, 5, 0.1f}});
    // At 50 each vertex is expected at the mean of its two positions, within 1e-6.
    morphSlider()->setValue(50);
    fromStack()->click();
    const Mesh& m = viewport->mesh;
    ASSERT_EQ(m.vertices.size(), 24u);
    for (size_t i = 0; i < 24; ++i)
        EXPECT_VEC3_NEAR(m.vertices[i].position, (small.vertices[i].position + large.vertices[i].position) * 0.5f, 1e-6f);
}

TEST_F(StackTest, MovingRemovingAndTheirEnds)
{
    push(QStringLiteral("Cube"));
    push(QStringLiteral("Torus"));
    // mid(3) drops the "1. " or "2. " prefix, so the texts can be compared after a move renumbers
    // the rows.
    const QString first = stackList->item(0)->text().mid(3), second = stackList->item(1)->text().mid(3);

    stackList->setCurrentRow(0);
    // Up on the first row and Down on the last do nothing and must not evaluate; markViewportMesh
    // lets viewportWasGivenAMesh tell whether the viewport received a mesh since.
    markViewportMesh();
    button(QStringLiteral("⬆ Up"))->click();
    EXPECT_FALSE(viewportWasGivenAMesh());
    stackList->setCurrentRow(1);
    button(QStringLiteral("⬇ Down"))->click();
    EXPECT_FALSE(viewportWasGivenAMesh());

    // The current row is still 1 here, so Up really swaps the two rows and evaluates, and the
    // selection follows the moved row to 0.
    button(QStringLiteral("⬆ Up"))->click();
    EXPECT_TRUE(viewportWasGivenAMesh());
    EXPECT_EQ(stackList->currentRow(), 0);
    EXPECT_EQ(stackList->item(0)->text().mid(3), second);
    EXPECT_EQ(stackList->item(1)->text().mid(3), first);

    // With three rows, removing the middle one leaves two to evaluate.
    push(QStringLiteral("Cone"));
    stackList->setCurrentRow(1);
    markViewportMesh();
    button(QStringLiteral("- Remove"))->click();
    EXPECT_TRUE(viewportWasGivenAMesh()); // two remain: evaluated
    EXPECT_EQ(stackList->count(), 2);

    button(QStringLiteral("🗑 Clear"))->click();
    push(QStringLiteral("Cone"));
    stackList->setCurrentRow(0);
    markViewportMesh();
    // Removing the only row leaves nothing to evaluate, so the viewport keeps its mesh while the
    // list and the title go back to empty.
    button(QStringLiteral("- Remove"))->click();
    EXPECT_FALSE(viewportWasGivenAMesh()); // the last one: nothing to evaluate
    EXPECT_EQ(stackList->count(), 0);
    expectConsistent();
}

TEST_F(StackTest, EditDialogOkStoresTheSliderAndCancelNothing)
{
    // Amount 0.5 in 0..1 sits at position 50; position 25 reads 0.25.
    push(QStringLiteral("Taper Deform")); // Amount 0.5 in 0..1
    ASSERT_EQ(stackList->count(), 1);
    EXPECT_TRUE(stackList->item(0)->text().endsWith(QStringLiteral("(Amount=0.50)")));

    struct Case {
        bool ok;
        const char* expected;
    };
    // Cancel runs first so it sees the original 0.50; Ok then stores 0.25, and the row shows it.
    for (const Case& c : {Case{false, "(Amount=0.50)"}, Case{true, "(Amount=0.25)"}}) {
        int startPosition = -1;
        QString startLabel;
        // The edit runs its dialog before the emit below returns, so the dialog is driven from a
        // timer that fires 50 ms later inside its event loop; the values are captured by reference
        // and checked once the emit returns.
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("Edit Item - ")));
            auto* slider = dialog->findChild<QSlider*>();
            startPosition = slider->value();
            slider->setValue(25);
            // A label reading 0.25 shows that the dialog updates its value text from the slider
            // before any button is pressed.
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text() == QStringLiteral("0.25"))
                    startLabel = label->text();
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == (c.ok ? QStringLiteral("Ok") : QStringLiteral("Cancel")))
                    b->click();
        });
        markViewportMesh();
        // Emitting the list's signal runs the same slot a double-click would, synchronously.
        emit stackList->itemDoubleClicked(stackList->item(0));
        EXPECT_EQ(startPosition, 50);
        EXPECT_EQ(startLabel, QStringLiteral("0.25"));
        EXPECT_TRUE(stackList->item(0)->text().endsWith(QString::fromUtf8(c.expected))) << c.ok;
        // Only Ok evaluates the stack; Cancel leaves the viewport untouched.
        EXPECT_EQ(viewportWasGivenAMesh(), c.ok);
        // No dialog may stay open after either button.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(StackTest, RandomizeKeepsNamesBoundsAndRanges)
{
    push(QStringLiteral("Torus"));
    push(QStringLiteral("Noise"));
    // Randomizing changes values but not the set of parameters, so every name must still appear in
    // the row.
    button(QStringLiteral("🎲 Randomize All Settings"))->click();
    ASSERT_EQ(stackList->count(), 2);
    // Each row still lists the same names, with values inside their ranges.
    const auto& torus = library.getAlgorithm(T::PrimTorus).parameters;
    const QString row = stackList->item(0)->text();
    for (const AlgorithmParameter& p : torus) {
        const QString key = QString::fromStdString(p.name) + QLatin1Char('=');
        const int at = row.indexOf(key);
        ASSERT_GE(at, 0) << p.name;
        // The value is the text after "Name=" up to the next comma or closing parenthesis; in
        // "(Major Radius=1.00, Minor Radius=0.30, Segments=39.92)" the key "Minor Radius=" gives
        // 0.30.
        const float value = row.mid(at + key.size()).section(QRegularExpression("[,)]"), 0, 0).toFloat();
        // Rows print two decimals, so a value at the end of its range may read up to 0.005 beyond
        // it after rounding.
        EXPECT_GE(value, p.min - 0.005f);
        EXPECT_LE(value, p.max + 0.005f);
    }
    expectConsistent();
}

TEST_F(StackTest, AStackThatWouldExhaustMemoryIsRefused)
{
    // Refusals show up as message boxes, which the closer records and accepts.
    closeDialogsAsTheyOpen();
    push(QStringLiteral("Sphere"));
    // A thousand copies of the sphere still fit the budget, so no box is expected yet.
    pushAt(QStringLiteral("Repeat Domain"), 100); // 1000 copies: still within the budget
    EXPECT_TRUE(seenBoxes.isEmpty());

    // Three more subdivision passes would give 64 times the triangles.
    select(QStringLiteral("Subdivide"));
    for (const ParameterRow& row : parameterRows())
        row.slider->setValue(100);
    const Mesh before = viewport->mesh;
    const QString titleBefore = window->windowTitle();
    add()->click();
    // The box opens from within the evaluation and is closed by the timer, so the test waits for
    // its text rather than reading it right after the click.
    ASSERT_TRUE(waitUntil([this] { return !seenBoxes.isEmpty(); }));
    // The message states the refused size in millions.
    EXPECT_TRUE(seenBoxes.back().contains(QStringLiteral("million")));
    EXPECT_TRUE(sameMesh(viewport->mesh, before, Positions | Triangles | Name, FloatMatch::Values));
    EXPECT_EQ(window->windowTitle(), titleBefore);
    // The refused step is not kept: the list shows what the mesh is made of.
    EXPECT_EQ(stackList->count(), 2);
    EXPECT_TRUE(seenBoxes.back().endsWith(QStringLiteral("The previous mesh is kept. The step was not added to the stack.")))
        << seenBoxes.back().toStdString();
    expectConsistent();
}

// A sponge of four iterations in an array of six, and the default sponge
// subdivided four times: accepted before the budget counted bytes, both
// exhausted memory on their first paint. Their sizes alone refuse them now.
TEST(StackBudget, TheArrayedAndTheSubdividedSpongeAreRefusedFromTheirSizesAlone)
{
    // No window here: the predictions and the budget are checked directly, at sizes too large to
    // build in a test.
    AlgorithmLibrary library;
    auto sponge = testparams::windowDefaults(library, T::FracMengerSponge);
    // sponge[1] is set to 4 for the four iterations named above.
    sponge[1].value = 4;
    const auto four = meshsize::predicted(T::FracMengerSponge, sponge);
    ASSERT_TRUE(four.has_value());
    const auto array = testparams::withValues(library, T::ModArray, {6, 1});
    const auto arrayed = stackmodifiers::predictSize(*four, T::ModArray, array);
    // Six copies of the four-iteration sponge: 3 840 000 vertices and 1 920 000 triangles each, 23
    // 040 000 and 11 520 000 in all.
    EXPECT_EQ(arrayed, (meshsize::MeshSize{23'040'000, 11'520'000}));
    // The refusal comes from the predicted size and the step's side bytes alone; nothing is built.
    EXPECT_FALSE(meshbudget::within(arrayed, stackmodifiers::sideBytes(*four, T::ModArray, array)));

    const auto three = meshsize::predicted(T::FracMengerSponge, testparams::windowDefaults(library, T::FracMengerSponge));
    ASSERT_TRUE(three.has_value());
    const auto subdivide = testparams::windowDefaults(library, T::ModSubdivide);
    meshsize::MeshSize size = *three;
    // Each pass is judged from the size the previous pass predicted: passes 1 to 3 fit and the
    // fourth does not.
    for (int pass = 1; pass <= 4; ++pass) {
        const auto next = stackmodifiers::predictSize(size, T::ModSubdivide, subdivide);
        EXPECT_EQ(meshbudget::within(next, stackmodifiers::sideBytes(size, T::ModSubdivide, subdivide)), pass < 4)
            << pass;
        size = next;
    }
    // Never below what the four passes really build.
    EXPECT_GE(size.vertices, 13'872'000u);
    // 24 576 000 = 96 000 × 4^4, that is four quadruplings of the default sponge's triangles.
    EXPECT_EQ(size.triangles, 24'576'000u);
}

// The same kinds of stack from smaller starts, so that the suite can afford
// them: the last step is refused from its predicted size before it runs.
TEST_F(StackTest, StacksPastTheBudgetAreRefusedBeforeTheirLastStepRuns)
{
    // Each case lists the entries to add, all but the last of which must build, and the name the
    // refusal message must quote. In the second case each Subdivide at 100 is three passes, so the
    // second would make 4^3 × 4^3 = 4096 times the sponge's triangles.
    const struct {
        std::vector<std::pair<const char*, int>> entries; // name and slider position, -1 for the start
        const char* refused;
    } cases[] = {
        {{{"Menger Sponge", -1}, {"Repeat Domain", 100}}, "Repeat Domain"},           // a thousand sponges
        {{{"Menger Sponge", 25}, {"Subdivide", 100}, {"Subdivide", 100}}, "Subdivide"},      // 4096 times the triangles
    };
    closeDialogsAsTheyOpen();
    for (const auto& c : cases) {
        button(QStringLiteral("🗑 Clear"))->click();
        seenBoxes.clear();
        // All entries but the last are added; a position of -1 keeps the start values, and any
        // other position moves every slider there.
        for (std::size_t i = 0; i + 1 < c.entries.size(); ++i) {
            const auto& [name, position] = c.entries[i];
            position < 0 ? push(QString::fromUtf8(name)) : pushAt(QString::fromUtf8(name), position);
        }
        ASSERT_TRUE(seenBoxes.isEmpty()) << c.refused;

        // The last entry is only selected and positioned at first, to show that neither selecting
        // nor moving sliders raises a refusal: only adding evaluates it.
        const auto& [name, position] = c.entries.back();
        select(QString::fromUtf8(name));
        for (const ParameterRow& row : parameterRows())
            row.slider->setValue(position);
        ASSERT_TRUE(seenBoxes.isEmpty()) << c.refused;
        const Mesh before = viewport->mesh;
        const QString title = window->windowTitle();
        markViewportMesh();
        add()->click();
        ASSERT_TRUE(waitUntil([this] { return !seenBoxes.isEmpty(); })) << c.refused;
        // The message quotes the step's name followed by '" would build', the wording of a refusal
        // from a predicted size rather than from a failure while building.
        EXPECT_TRUE(seenBoxes.back().contains(QString::fromUtf8(c.refused) + QStringLiteral("\" would build")))
            << seenBoxes.back().toStdString();
        EXPECT_TRUE(seenBoxes.back().endsWith(QStringLiteral("The previous mesh is kept. The step was not added to the stack.")));
        EXPECT_FALSE(viewportWasGivenAMesh()) << c.refused;
        // The name is copied from the snapshot, so the comparison covers everything else about the
        // mesh.
        viewport->mesh.name = before.name;
        EXPECT_TRUE(sameMesh(viewport->mesh, before)) << c.refused;
        EXPECT_EQ(window->windowTitle(), title);
        // The refused step is not kept, so the list has one row fewer than the case has entries.
        EXPECT_EQ(stackList->count(), static_cast<int>(c.entries.size()) - 1);
        expectConsistent();
    }
}

// A step that throws, as one running out of memory would, leaves the window
// on the mesh it showed; once it stops failing the stack evaluates as usual.
void throwForSubdivide(const QString& what)
{
    // Only steps whose description ends with "Subdivide" throw, so the cube under it still builds;
    // std::bad_alloc is what a failed allocation throws.
    if (what.endsWith(QStringLiteral("Subdivide")))
        throw std::bad_alloc();
}

TEST_F(StackTest, AStepThatThrowsKeepsThePreviousMesh)
{
    closeDialogsAsTheyOpen();
    push(QStringLiteral("Cube"));
    const Mesh cube = viewport->mesh;
    select(QStringLiteral("Subdivide"));
    const QString title = window->windowTitle();

    // A global hook, set here only around the first add.
    meshbudget::stepFaultForTesting = throwForSubdivide;
    markViewportMesh();
    add()->click();
    ASSERT_TRUE(waitUntil([this] { return !seenBoxes.isEmpty(); }));
    // The message names the step and says it ran out of memory, unlike the "would build" of a
    // refusal from a predicted size.
    EXPECT_TRUE(seenBoxes.back().endsWith(QStringLiteral("Subdivide\" ran out of memory building its mesh. "
                                                         "The previous mesh is kept. The step was not added to the stack.")))
        << seenBoxes.back().toStdString();
    EXPECT_FALSE(viewportWasGivenAMesh());
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(stackList->count(), 1);
    expectConsistent();

    meshbudget::stepFaultForTesting = nullptr;
    // The same selection with the same sliders now builds, so the step is added and shown.
    add()->click();
    EXPECT_EQ(stackList->count(), 2);
    EXPECT_TRUE(viewportWasGivenAMesh());
    Mesh subdivided = cube;
    // The expected mesh applies the modifier to the cube directly with the window's start values,
    // independent of the window's evaluation.
    stackmodifiers::apply(subdivided, T::ModSubdivide, testparams::windowDefaults(library, T::ModSubdivide));
    EXPECT_TRUE(sameMesh(viewport->mesh, subdivided));
    EXPECT_EQ(window->windowTitle(), countedTitle(subdivided));
    // The successful add opens no further box.
    EXPECT_EQ(seenBoxes.size(), 1);
}

// A stack whose next copy is past the budget: a cube in a thousand copies
// (24 000 vertices) that a second thousand would take to 24 million.
TEST_F(StackTest, ARefusedAddOrEditLeavesTheStackOfTheShownMesh)
{
    closeDialogsAsTheyOpen();
    // Cube, then a thousand copies, then one copy: 24 × 1000 = 24 000 vertices, which a second
    // thousand copies would take to 24 000 000.
    push(QStringLiteral("Cube"));
    pushAt(QStringLiteral("Repeat Domain"), 100);
    pushAt(QStringLiteral("Repeat Domain"), 0); // one copy
    ASSERT_TRUE(seenBoxes.isEmpty());
    ASSERT_EQ(viewport->mesh.vertices.size(), 24'000u);
    const Mesh shown = viewport->mesh;
    const QStringList listed = rows();
    const QString title = stackGroup()->title();

    const struct {
        const char* action;
        std::function<void()> prepare; // may show another mesh
        std::function<void()> run;
        const char* note;
    } cases[] = {
        {"add",
         [this] {
             // Moving the sliders shows Repeat Domain at 100 before the add.
             select(QStringLiteral("Repeat Domain"));
             for (const ParameterRow& row : parameterRows())
                 row.slider->setValue(100);
         },
         [this] { add()->click(); }, "The step was not added to the stack."},
        {"edit", [] {},
         [this] {
             // Row 2 is the one-copy Repeat Domain; confirming it at 100 asks for the same
             // thousand copies as the add case.
             answerDialog = [](QDialog* dialog) { confirmAt(dialog, 100); };
             emit stackList->itemDoubleClicked(stackList->item(2));
             // Reset once the emit has returned, by which time the dialog has closed.
             answerDialog = nullptr;
         },
         "The edit was not applied to the stack."},
    };
    for (const auto& c : cases) {
        c.prepare();
        // Cleared after prepare, so only the action's own box is counted.
        seenBoxes.clear();
        markViewportMesh();
        c.run();
        ASSERT_EQ(seenBoxes.size(), 1) << c.action;
        EXPECT_TRUE(seenBoxes.back().contains(QStringLiteral("Repeat Domain\" would build"))) << c.action;
        EXPECT_TRUE(seenBoxes.back().endsWith(QStringLiteral("The previous mesh is kept. ") + QString::fromUtf8(c.note)))
            << seenBoxes.back().toStdString();
        EXPECT_FALSE(viewportWasGivenAMesh()) << c.action;
        // Neither refusal may touch the rows or the title.
        EXPECT_EQ(rows(), listed) << c.action;
        EXPECT_EQ(stackGroup()->title(), title) << c.action;
        expectConsistent();
    }

    // What the list says is what is shown.
    seenBoxes.clear();
    // Regenerating from the rows must give exactly the mesh recorded before both refusals, showing
    // the list still describes what is shown.
    fromStack()->click();
    EXPECT_TRUE(seenBoxes.isEmpty());
    EXPECT_TRUE(sameMesh(viewport->mesh, shown, Everything));
}

// Every action that changes the stack and evaluates it, with every step
// failing: each is undone, and says so.
TEST_F(StackTest, AnyChangeWhoseEvaluationFailsIsUndone)
{
    closeDialogsAsTheyOpen();
    QComboBox* patterns = comboStartingWith(QStringLiteral("Generative Art"));
    // Each action changes a stack of Cube, Twist Deform and Mirror and evaluates it; the note is
    // the sentence its refusal must end with.
    const struct {
        const char* action;
        std::function<void()> run;
        const char* note;
    } cases[] = {
        {"add", [this] { add()->click(); }, "The step was not added to the stack."},
        {"edit",
         [this] {
             // Row 1 is Twist Deform, confirmed at 77 so its values change.
             answerDialog = [](QDialog* dialog) { confirmAt(dialog, 77); };
             emit stackList->itemDoubleClicked(stackList->item(1));
             answerDialog = nullptr;
         },
         "The edit was not applied to the stack."},
        {"move up",
         [this] {
             // Row 2 is Mirror, moved above Twist Deform; the Down case moves the Cube below it.
             stackList->setCurrentRow(2);
             button(QStringLiteral("⬆ Up"))->click();
         },
         "The stack keeps its previous order."},
        {"move down",
         [this] {
             stackList->setCurrentRow(0);
             button(QStringLiteral("⬇ Down"))->click();
         },
         "The stack keeps its previous order."},
        {"shuffle", [this] { button(QStringLiteral("🔀 Shuffle"))->click(); }, "The stack keeps its previous order."},
        {"randomize", [this] { button(QStringLiteral("🎲 Randomize All Settings"))->click(); },
         "The new settings were not applied to the stack."},
        {"remove",
         [this] {
             // Removing Twist Deform still leaves Cube and Mirror to evaluate, so the failure
             // applies.
             stackList->setCurrentRow(1);
             button(QStringLiteral("- Remove"))->click();
         },
         "The step was not removed from the stack."},
        {"preset", [patterns] { patterns->setCurrentIndex(1); }, "The art pattern was not loaded."},
    };
    for (const auto& c : cases) {
        button(QStringLiteral("🗑 Clear"))->click();
        // The stack is rebuilt for every case, so an action that was not undone cannot carry into
        // the next case.
        for (const char* name : {"Cube", "Twist Deform", "Mirror"})
            push(QString::fromUtf8(name));
        const Mesh shown = viewport->mesh;
        select(QStringLiteral("Inflate")); // shows its own mesh; the add takes it
        ASSERT_TRUE(seenBoxes.isEmpty()) << c.action;
        const QStringList listed = rows();
        const QString title = stackGroup()->title();

        markViewportMesh();
        {
            // Every step fails only while this object lives, so the stack above built normally and
            // the regeneration below builds too.
            const EveryStepFails failing;
            c.run();
        }
        ASSERT_EQ(seenBoxes.size(), 1) << c.action;
        EXPECT_TRUE(seenBoxes.back().endsWith(QStringLiteral("The previous mesh is kept. ") + QString::fromUtf8(c.note)))
            << c.action << ": " << seenBoxes.back().toStdString();
        EXPECT_FALSE(viewportWasGivenAMesh()) << c.action;
        EXPECT_EQ(rows(), listed) << c.action;
        EXPECT_EQ(stackGroup()->title(), title) << c.action;
        EXPECT_EQ(patterns->currentIndex(), 0) << c.action; // a refused pattern can be chosen again
        expectConsistent();

        // The list still evaluates to the mesh shown.
        fromStack()->click();
        EXPECT_TRUE(sameMesh(viewport->mesh, shown, Everything)) << c.action;
        seenBoxes.clear();
    }
}

// A second change made while the first one's evaluation lets events run is
// judged with it: when the stack they make is refused, both are undone.
int mirrorSteps = 0;
void failTheSecondMirror(const QString& what)
{
    // The first Mirror step builds and every later one throws; ++ runs only for Mirror steps,
    // because && skips its second operand when the first is false.
    if (what.endsWith(QStringLiteral("Mirror")) && ++mirrorSteps >= 2)
        throw std::bad_alloc();
}

TEST_F(StackTest, AChangeMadeDuringAnEvaluationIsUndoneWithTheOneBeforeIt)
{
    closeDialogsAsTheyOpen();
    push(QStringLiteral("Cube"));
    const QStringList listed = rows();
    const Mesh shown = viewport->mesh;
    select(QStringLiteral("Mirror"));

    mirrorSteps = 0;
    meshbudget::stepFaultForTesting = failTheSecondMirror;
    // The zero-delay timer fires only once events run, which happens during the first add's
    // evaluation; it adds Mirror a second time. With the add button as the context object, the
    // call is dropped if the button is gone.
    QTimer::singleShot(0, add(), [this] { add()->click(); }); // runs once the cube is built
    add()->click();
    // Cleared once the outer click returns, after both adds have been judged.
    meshbudget::stepFaultForTesting = nullptr;

    ASSERT_EQ(seenBoxes.size(), 1);
    EXPECT_TRUE(seenBoxes.back().endsWith(QStringLiteral("The step was not added to the stack.")));
    EXPECT_EQ(mirrorSteps, 2); // the first evaluation ran on, then the stack of both failed
    EXPECT_EQ(rows(), listed);
    expectConsistent();
    fromStack()->click();
    EXPECT_TRUE(sameMesh(viewport->mesh, shown, Everything));
}

// While an evaluation lets events run, a zero-delay timer fires user actions
// into it. Nothing may crash, nest without bound, or leave the window
// inconsistent.
TEST_F(StackTest, ActionsDuringAnEvaluationAreSafe)
{
    // Boxes are recorded and dialogs, edit dialogs included, are rejected, so no modal window
    // stays open during the random actions.
    closeDialogsAsTheyOpen();
    for (const char* name : {"Cube", "Twist Deform", "Mirror", "Noise", "Smooth", "Subdivide", "Helix", "Inflate"})
        push(QString::fromUtf8(name));

    // A fixed seed repeats the same sequence of actions in every run, so a failure can be
    // reproduced.
    std::mt19937 pick(12345u);
    // depth counts handler calls in progress: a handler that starts an evaluation can be
    // re-entered by the next tick, and deepest records the most calls in progress at once.
    int depth = 0, deepest = 0, fired = 0;
    const QString names[] = {QStringLiteral("Cone"), QStringLiteral("Torus"), QStringLiteral("Spherify"),
                             QStringLiteral("Array")};
    QTimer injector;
    injector.setInterval(0);
    QObject::connect(&injector, &QTimer::timeout, [&] {
        // After 400 firings the timer stops itself, which bounds the test's length.
        if (fired >= 400)
            return injector.stop();
        ++fired;
        ++depth;
        deepest = std::max(deepest, depth);
        // Eleven choices, the last one (10) moving row 1 down.
        switch (pick() % 11) {
        case 0: button(QStringLiteral("🗑 Clear"))->click(); break;
        case 1:
            stackList->setCurrentRow(static_cast<int>(pick() % 4));
            button(QStringLiteral("- Remove"))->click();
            break;
        case 2: push(names[pick() % 4]); break;
        case 3: button(QStringLiteral("Reset All Settings"))->click(); break;
        case 4: select(names[pick() % 4]); break;
        case 5:
            if (stackList->count() > 0)
                emit stackList->itemDoubleClicked(stackList->item(0));
            break;
        case 6: button(QStringLiteral("Save Mesh to File"))->click(); break;
        case 7: button(QStringLiteral("🎲 Randomize All Settings"))->click(); break;
        case 8: button(QStringLiteral("🔀 Shuffle"))->click(); break;
        case 9: fromStack()->click(); break;
        default:
            stackList->setCurrentRow(1);
            button(QStringLiteral("⬇ Down"))->click();
            break;
        }
        --depth;
    });
    injector.start();
    // Up to 40 rounds of generating; an emptied stack is refilled first, so each round has
    // something to evaluate.
    for (int round = 0; round < 40 && fired < 400; ++round) {
        if (stackList->count() == 0)
            for (const char* name : {"Cube", "Twist Deform", "Noise", "Helix"})
                push(QString::fromUtf8(name));
        fromStack()->click();
        // Lets the zero-interval timer fire between rounds as well as inside evaluations.
        QCoreApplication::processEvents();
    }
    // Both timers stop before the final checks so no action runs during them; then up to 2000 ms
    // are allowed for any modal window to close.
    injector.stop();
    closer.stop();
    waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 2000);
    QCoreApplication::processEvents();

    // At least 50 actions must have fired, so the test really exercised actions arriving during
    // evaluations.
    EXPECT_GT(fired, 50);
    // At most six nested handler calls: actions may interleave, but their nesting must stay
    // bounded.
    EXPECT_LE(deepest, 6);
    expectConsistent();
    // A last evaluation shows exactly what the stack gives.
    if (stackList->count() > 0) {
        fromStack()->click();
        expectConsistent();
    }
}

} // namespace
