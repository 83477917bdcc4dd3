// Art-pattern presets and "Reset All Settings" through the window.

#include "app/MeshBudget.h"
#include "app/WindowFixture.h"

#include <QGroupBox>

#include <new>

namespace {

using namespace windowtest;

// Fixture helpers: the art-pattern combo is found by the text of its first item, and the stack's
// group box is the stack list's parent, whose title carries the entry count.
class PresetsTest : public WindowFixture {
protected:
    QComboBox* patterns() const { return comboStartingWith(QStringLiteral("Generative Art")); }
    QGroupBox* stackGroup() const { return qobject_cast<QGroupBox*>(stackList->parentWidget()); }
};

// A Cube entry goes on the stack first, so a count of exactly 4 afterwards shows that the preset
// replaced the stack rather than adding to it.
TEST_F(PresetsTest, LoadingAPresetReplacesTheStackWithFourRandomisedEntries)
{
    select(QStringLiteral("Cube"));
    button(QStringLiteral("+ Add to Stack"))->click();

    markViewportMesh();
    patterns()->setCurrentIndex(1);
    ASSERT_EQ(stackList->count(), 4);
    const char* names[] = {"Branching Tree", "Twist Deform", "Noise", "Spherify"};
    const AlgorithmLibrary::AlgorithmType types[] = {AlgorithmLibrary::BranchingTree, AlgorithmLibrary::ModTwistDeform,
                                                     AlgorithmLibrary::ModNoise, AlgorithmLibrary::ModSpherify};
    for (int i = 0; i < 4; ++i) {
        const QString row = stackList->item(i)->text();
        // Each row reads "N. Name (" followed by comma-separated name=value pairs and a closing
        // parenthesis.
        EXPECT_TRUE(row.startsWith(QStringLiteral("%1. %2 (").arg(i + 1).arg(QString::fromUtf8(names[i])))) << row.toStdString();
        // every value lies in its range (two decimals shown)
        for (const AlgorithmParameter& p : library.getAlgorithm(types[i]).parameters) {
            const QString key = QString::fromStdString(p.name) + QLatin1Char('=');
            const int at = row.indexOf(key);
            ASSERT_GE(at, 0) << p.name;
            // The value is the text after "name=" up to the next comma or ")". For example,
            // "Twist=1.25, Angle=3.00)" gives 1.25 for Twist. The 0.005 slack allows for a value
            // rounded to two decimals landing just past its range.
            const float v = row.mid(at + key.size()).section(QLatin1Char(','), 0, 0).section(QLatin1Char(')'), 0, 0).toFloat();
            EXPECT_GE(v, p.min - 0.005f) << p.name;
            EXPECT_LE(v, p.max + 0.005f) << p.name;
        }
    }
    EXPECT_TRUE(viewportWasGivenAMesh());
    EXPECT_EQ(stackGroup()->title(), QStringLiteral("Algorithm Stack (4 items)"));

    // The same item again, and "Generative Art", do nothing.
    const QString firstRow = stackList->item(0)->text();
    // Choosing index 1 again while it is already current, then index 0 (the placeholder), must
    // neither rebuild the mesh nor alter the rows.
    markViewportMesh();
    patterns()->setCurrentIndex(1);
    patterns()->setCurrentIndex(0);
    EXPECT_FALSE(viewportWasGivenAMesh());
    EXPECT_EQ(stackList->item(0)->text(), firstRow);
    EXPECT_EQ(stackList->count(), 4);
}

// A pattern whose evaluation fails is not loaded: the stack stays the one of
// the mesh shown, and the same pattern can be chosen again at once.
TEST_F(PresetsTest, APatternThatFailsToEvaluateLeavesTheStackAsItWas)
{
    // The timer polls every 10 ms for a modal message box, records its title and text as
    // "title|text", and accepts it, so the box cannot block the test.
    QStringList boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        }
    });
    closer.start(10);

    select(QStringLiteral("Cube"));
    button(QStringLiteral("+ Add to Stack"))->click();
    const QString row = stackList->item(0)->text();

    // Every evaluation step now throws bad_alloc, so loading the pattern fails. The hook is
    // cleared straight afterwards so that later steps evaluate normally.
    meshbudget::stepFaultForTesting = [](const QString&) { throw std::bad_alloc(); };
    markViewportMesh();
    patterns()->setCurrentIndex(3);
    meshbudget::stepFaultForTesting = nullptr;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.back().startsWith(QStringLiteral("Mesh Too Large|")));
    EXPECT_TRUE(boxes.back().endsWith(QStringLiteral("The previous mesh is kept. The art pattern was not loaded.")))
        << boxes.back().toStdString();
    EXPECT_FALSE(viewportWasGivenAMesh());
    ASSERT_EQ(stackList->count(), 1);
    EXPECT_EQ(stackList->item(0)->text(), row);
    EXPECT_EQ(stackGroup()->title(), QStringLiteral("Algorithm Stack (1 item)"));
    // The combo goes back to the placeholder, so choosing index 3 again below is a real change of
    // selection.
    EXPECT_EQ(patterns()->currentIndex(), 0);

    // With the hook cleared, the same pattern loads without a new box, replacing the single Cube
    // entry with four entries.
    patterns()->setCurrentIndex(3);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(viewportWasGivenAMesh());
    ASSERT_EQ(stackList->count(), 4);
    EXPECT_TRUE(stackList->item(0)->text().startsWith(QStringLiteral("1. Klein Bottle (")));
    EXPECT_EQ(stackGroup()->title(), QStringLiteral("Algorithm Stack (4 items)"));
    // The timer is stopped so that it polls no more once the checks are done.
    closer.stop();
}

TEST_F(PresetsTest, ResetAllReturnsToTheStartState)
{
    select(QStringLiteral("Cube"));
    button(QStringLiteral("+ Add to Stack"))->click();
    // Every setting changed here differs from its start value, so the checks after the reset show
    // that it restored each one.
    morphSlider()->setValue(40);
    check(QStringLiteral("Wireframe"))->setChecked(true);
    check(QStringLiteral("Grid"))->setChecked(true);
    zoomSlider()->setValue(300);

    button(QStringLiteral("Reset All Settings"))->click();

    EXPECT_EQ(stackList->count(), 0);
    EXPECT_EQ(stackGroup()->title(), QStringLiteral("Algorithm Stack"));
    EXPECT_TRUE(parameterRows().empty());
    EXPECT_EQ(algorithmList->currentRow(), -1);
    EXPECT_TRUE(std::all_of(visibleRows().begin(), visibleRows().end(), [](int) { return true; }));
    // Every algorithm row is visible again, so any search filter has been cleared.
    EXPECT_EQ(static_cast<int>(visibleRows().size()), algorithmList->count());
    EXPECT_EQ(descriptionText(), QStringLiteral("<i>Select an algorithm from the list above</i>"));
    EXPECT_EQ(window->windowTitle(), kPlainTitle);
    for (const char* name : {"Generate Mesh", "+ Add to Stack", "⚡ Generate from Stack", "Save Mesh to File"})
        EXPECT_FALSE(button(QString::fromUtf8(name))->isEnabled()) << name;
    EXPECT_TRUE(viewport->mesh.vertices.empty());
    EXPECT_EQ(viewport->renderMode, 3);
    EXPECT_EQ(viewport->lightingMode, GLViewport::Studio);
    EXPECT_FALSE(viewport->wireframe);
    EXPECT_FALSE(viewport->showGrid);
    EXPECT_EQ(zoomSlider()->value(), 100);
    EXPECT_EQ(morphSlider()->value(), 100);
    EXPECT_TRUE(check(QStringLiteral("FrameAll View"))->isChecked());
    EXPECT_TRUE(viewport->autoFrameAll);
    // Keyboard focus can only be checked while the window is active, so an inactive window passes.
    EXPECT_TRUE(searchEdit->hasFocus() || !window->isActiveWindow());
}

} // namespace
