/*
 * Keeps the algorithm stack, edits it, and turns it into the shown mesh. An edit that evaluates
 * first calls beginStackChange, which saves the stack from before the first unevaluated change
 * with a note. It then calls stackChanged, which bumps stackSerial and rebuilds the list, and then
 * onGenerateFromStack. Evaluation copies the stack, runs stackevaluation::evaluate with a hook
 * that lets events run, and shows the result only if neither stackSerial nor meshSerial moved
 * meanwhile. A refusal restores the saved stack and adds its note to the warning; requests made
 * during an evaluation set evaluationPending and are served by the same loop.
 */
#include "app/MainWindow.h"

#include "algorithms/conventions.h"
#include "algorithms/stack/StackEvaluation.h"
#include "app/BusyCursor.h"
#include "app/GLViewport.h"
#include "app/MeshBudget.h"
#include "app/WindowStyle.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>
#include <random>
#include <utility>

namespace {

// Two decimals, used for both the list text and the edit dialog labels.
QString valueText(float value)
{
    return QString::number(value, 'f', 2);
}

// Added to a refusal of a move or shuffle.
const QString kOrderKept = QStringLiteral("The stack keeps its previous order.");

} // namespace

// ---- editing ---------------------------------------------------------------

void MainWindow::stackChanged()
{
    // Copies of the stack taken by an evaluation, a randomization or an open edit dialog are
    // recognised as stale by this serial.
    ++stackSerial;
    updateStackUI();
}

void MainWindow::beginStackChange(const QString& undoneNote)
{
    // A change made while an earlier one still waits for its evaluation
    // falls back to the stack before both.
    if (!stackUndo)
        stackUndo = StackUndo{algorithmStack, {}, false};
    // The note is replaced on each change, so the warning names the latest change while the stack
    // returns to before the first.
    stackUndo->note = undoneNote;
}

void MainWindow::settleStack()
{
    // Called once the shown mesh matches the stack, or when the stack change is not evaluated at
    // all.
    stackUndo.reset();
}

void MainWindow::onAddToStack()
{
    StackEntry entry;
    const QListWidgetItem* item = algorithmList->currentItem();
    // Without a list selection the entry is called "Unknown", but its type still comes from
    // currentAlgorithm.
    entry.name = item ? item->text() : QStringLiteral("Unknown");
    entry.type = currentAlgorithm;
    // Read from the sliders, which a refused regeneration has set back to the mesh on screen.
    entry.parameters = getCurrentParameters();
    // Taken before the push, so the saved stack lacks the new entry.
    beginStackChange(QStringLiteral("The step was not added to the stack."));
    algorithmStack.push_back(std::move(entry));
    stackChanged();
    onGenerateFromStack();
}

void MainWindow::updateStackUI()
{
    stackList->clear();
    const auto n = static_cast<int>(algorithmStack.size());
    // One entry gives "Algorithm Stack (1 item)", three give "Algorithm Stack (3 items)", none
    // gives the bare title.
    stackGroup->setTitle(n == 0 ? QStringLiteral("Algorithm Stack")
                                : QStringLiteral("Algorithm Stack (%1 %2)")
                                      .arg(n)
                                      .arg(n == 1 ? QStringLiteral("item") : QStringLiteral("items")));
    generateFromStackButton->setEnabled(n > 0);

    for (int i = 0; i < n; ++i) {
        const StackEntry& entry = algorithmStack[static_cast<size_t>(i)];
        // An entry reads like "2. Name (scale=0.50, count=4.00)", numbered from 1.
        QString text = QString::number(i + 1) + QStringLiteral(". ") + entry.name;
        if (!entry.parameters.empty()) {
            QStringList items;
            for (const AlgorithmParameter& p : entry.parameters)
                items << QString::fromStdString(p.name) + QLatin1Char('=') + valueText(p.value);
            text += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        stackList->addItem(text);
    }
}

void MainWindow::onClearStack()
{
    algorithmStack.clear();
    // Clearing evaluates nothing and keeps the mesh on screen; no earlier stack is kept to
    // restore.
    settleStack();
    stackChanged();
}

void MainWindow::onRemoveFromStack()
{
    const int r = stackList->currentRow();
    if (r < 0 || r >= static_cast<int>(algorithmStack.size()))
        return;
    // Removing the last entry evaluates nothing: nothing can refuse it.
    const bool evaluates = algorithmStack.size() > 1;
    if (evaluates)
        beginStackChange(QStringLiteral("The step was not removed from the stack."));
    else
        settleStack();
    algorithmStack.erase(algorithmStack.begin() + r);
    stackChanged();
    if (evaluates)
        onGenerateFromStack();
}

void MainWindow::onMoveUp()
{
    const int r = stackList->currentRow();
    // The top row cannot move up, and -1 (no selection) fails as well.
    if (r < 1 || r >= static_cast<int>(algorithmStack.size()))
        return;
    beginStackChange(kOrderKept);
    std::swap(algorithmStack[static_cast<size_t>(r - 1)], algorithmStack[static_cast<size_t>(r)]);
    stackChanged();
    // stackChanged rebuilt the list, so the selection is set again to follow the moved entry.
    stackList->setCurrentRow(r - 1);
    onGenerateFromStack();
}

void MainWindow::onMoveDown()
{
    const int r = stackList->currentRow();
    // The last row cannot move down; on an empty stack the bound is -1 and every row fails.
    if (r < 0 || r >= static_cast<int>(algorithmStack.size()) - 1)
        return;
    beginStackChange(kOrderKept);
    std::swap(algorithmStack[static_cast<size_t>(r)], algorithmStack[static_cast<size_t>(r + 1)]);
    stackChanged();
    stackList->setCurrentRow(r + 1);
    onGenerateFromStack();
}

void MainWindow::onShuffleStack()
{
    if (algorithmStack.empty())
        return;
    std::random_device device;
    // Seeded from std::random_device on each call; a one-entry stack is still treated as a change
    // and evaluated.
    std::mt19937 generator(device());
    beginStackChange(kOrderKept);
    std::shuffle(algorithmStack.begin(), algorithmStack.end(), generator);
    stackChanged();
    onGenerateFromStack();
}

void MainWindow::onRandomizeSettings()
{
    // A second click handled during the event processing below returns here.
    if (algorithmStack.empty() || randomizing)
        return;
    const BusyCursor busy;
    // Also blocks mesh operations, which read or replace the mesh while this runs.
    randomizing = true;
    // Drawn into a copy: events run between entries, and an edit made then wins.
    std::vector<StackEntry> drawn = algorithmStack;
    const std::uint64_t serialAtStart = stackSerial;
    std::mt19937 generator = conventions::freshTwister();
    for (StackEntry& entry : drawn) {
        // Events run before each entry, so edits, clears and resets can happen during the draw.
        QCoreApplication::processEvents();
        for (AlgorithmParameter& p : entry.parameters)
            p.value = conventions::uniformFloat(generator, p.min, p.max);
    }
    randomizing = false;
    // Any edit made meanwhile bumped stackSerial; the drawn values are dropped and the stack is
    // left as it is.
    if (stackSerial != serialAtStart)
        return;
    beginStackChange(QStringLiteral("The new settings were not applied to the stack."));
    algorithmStack = std::move(drawn);
    stackChanged();
    onGenerateFromStack();
}

void MainWindow::onEditStackItem(QListWidgetItem* item)
{
    // A null item gives -1 and opens nothing.
    const int r = item ? stackList->row(item) : -1;
    if (r < 0 || r >= static_cast<int>(algorithmStack.size()))
        return;
    const StackEntry& entry = algorithmStack[static_cast<size_t>(r)];
    const std::uint64_t serialAtOpen = stackSerial;

    // The dialog deletes itself once closed, so it is held through a QPointer that becomes null
    // then.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setWindowTitle(QStringLiteral("Edit Item - ") + entry.name);
    dialog->setMinimumWidth(400);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("<b>") + entry.name + QStringLiteral("</b>")));

    std::vector<QSlider*> sliders;
    for (const AlgorithmParameter& p : entry.parameters) {
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(QString::fromStdString(p.name) + QLatin1Char(':'));
        name->setStyleSheet(windowstyle::kParameterName);
        name->setMinimumWidth(95);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        // A parameter whose max is not above its min starts its slider at 0.
        slider->setValue(p.max > p.min ? sliderPosition(p.value, p.min, p.max) : 0);
        auto* value = new QLabel(valueText(p.value));
        value->setMinimumWidth(60);
        // Only the dialog label follows the slider; the stack is untouched until Ok.
        connect(slider, &QSlider::valueChanged, value,
                [value, min = p.min, max = p.max](int s) { value->setText(valueText(sliderValue(s, min, max))); });
        row->addWidget(name);
        row->addWidget(slider);
        row->addWidget(value);
        layout->addLayout(row);
        sliders.push_back(slider);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Ok"));
    ok->setStyleSheet(windowstyle::kDialogOkButton);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setStyleSheet(windowstyle::kDialogCancelButton);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Ok only takes the positions and closes; the stack is changed and
    // evaluated once the dialog is gone and its buttons no longer answer.
    std::vector<int> positions;
    // positions and sliders are captured by reference; the lambda runs while exec below keeps this
    // frame alive.
    connect(ok, &QPushButton::clicked, dialog, [&positions, &sliders, dialog] {
        for (QSlider* s : sliders)
            positions.push_back(s->value());
        dialog->accept();
    });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    // exec runs a nested event loop: evaluations, edits and resets can all run while the dialog is
    // open.
    const int result = dialog->exec();
    if (result != QDialog::Accepted)
        return;
    // The stack may have changed while the dialog ran (it can open during an evaluation).
    if (stackSerial != serialAtOpen || r >= static_cast<int>(algorithmStack.size()))
        return;
    StackEntry& edited = algorithmStack[static_cast<size_t>(r)];
    // An entry without parameters has nothing to edit, so no change is recorded and nothing is
    // evaluated.
    if (edited.parameters.empty())
        return;
    beginStackChange(QStringLiteral("The edit was not applied to the stack."));
    // Positions map to parameters by index; a shorter list leaves the later values as they were.
    for (size_t i = 0; i < positions.size() && i < edited.parameters.size(); ++i) {
        AlgorithmParameter& p = edited.parameters[i];
        p.value = sliderValue(positions[i], p.min, p.max);
    }
    stackChanged();
    onGenerateFromStack();
}

// ---- evaluation ------------------------------------------------------------

void MainWindow::onGenerateFromStack()
{
    // An empty stack has nothing to evaluate, and the saved stack is left in place.
    if (algorithmStack.empty())
        return;
    // One evaluation at a time: a request that arrives while one runs (from an
    // edit handled during its event processing) is served once it ends.
    if (evaluating) {
        evaluationPending = true;
        return;
    }
    evaluating = true;
    std::optional<meshbudget::Warning> warning;
    do {
        evaluationPending = false;
        // Copied because events run during evaluation and may edit algorithmStack.
        const std::vector<StackEntry> stack = algorithmStack;
        const std::uint64_t stackAtStart = stackSerial;
        const std::uint64_t meshAtStart = meshSerial;
        // Read once per pass, so a morph change made during evaluation waits for the next pass.
        const float morph = static_cast<float>(morphSlider->value());

        Mesh result;
        warning = evaluateStack(stack, morph, result);

        // Anything that changed the stack or showed another mesh meanwhile is newer.
        if (stackSerial != stackAtStart || meshSerial != meshAtStart) {
            // A stale result and its warning are dropped; continue goes to the loop condition, so
            // the loop only runs again if another request came in.
            warning.reset();
            continue;
        }
        if (warning)
            break;
        try {
            adoptMesh(std::move(result));
        } catch (const std::exception& error) {
            // A failure to show the mesh is reported under the last entry's name.
            warning = meshbudget::failure(error, stack.back().name);
            break;
        }
        exportButton->setEnabled(true);
    } while (evaluationPending && !algorithmStack.empty());
    evaluating = false;

    if (!warning) {
        // Success: the shown mesh matches the stack, so the saved stack is no longer needed.
        settleStack();
        return;
    }
    // The stack goes back to what it was before the change that asked for
    // this mesh, so that it lists what the shown mesh is made of.
    QString text = warning->text;
    if (stackUndo) {
        text += QLatin1Char(' ') + stackUndo->note;
        algorithmStack = std::move(stackUndo->before);
        if (stackUndo->patternChosen) {
            // Blocked so that going back to the first item emits no signal.
            const QSignalBlocker quiet(artPatternCombo);
            artPatternCombo->setCurrentIndex(0);
        }
        settleStack();
        // The restored stack is listed but not evaluated again: it is what the mesh on screen was
        // built from.
        stackChanged();
    }
    QMessageBox::warning(this, warning->title, text);
}

std::optional<meshbudget::Warning> MainWindow::evaluateStack(const std::vector<StackEntry>& stack, float morph,
                                                             Mesh& result)
{
    const BusyCursor busy;
    std::vector<stackevaluation::Entry> entries;
    entries.reserve(stack.size());
    for (const StackEntry& entry : stack)
        entries.push_back({entry.type, entry.parameters});
    stackevaluation::Hooks hooks;
    // Lets events run between steps, which is why the caller checks both serials afterwards.
    hooks.pause = [] { QCoreApplication::processEvents(); };
    // Called with each entry's name as its step begins.
    hooks.stepBegins = [&stack](size_t i) { meshbudget::runStepFault(stack[i].name); };

    const auto refused = stackevaluation::evaluate(library, entries, morph, result, hooks);
    if (!refused)
        return std::nullopt;
    const QString& what = stack[refused->entry].name;
    // A refusal without an error is a size over the budget, reported with its size and the extra
    // bytes held beside the result.
    if (!refused->failed())
        return meshbudget::tooLarge(refused->size, refused->sideBytes, what);
    try {
        // Rethrown only to reach the std::exception message; only std::exception is caught here,
        // and anything else passes to the caller.
        std::rethrow_exception(refused->error);
    } catch (const std::exception& error) {
        return meshbudget::failure(error, what);
    }
}
