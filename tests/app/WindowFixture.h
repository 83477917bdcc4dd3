/*
 * Gives window tests a fixture that builds and shows the real main window, waits until its GL
 * viewport is valid, and then finds the widgets tests drive by visible text, placeholder, slider
 * range or layout position instead of private members. Free helpers pump the event loop until a
 * condition holds, deliver key presses, flush deferred deletions, rebuild the title expected for a
 * mesh, and compute the parameters a fresh selection should generate with. The fixture's pointers
 * are set once in SetUp and live until TearDown. Lookups search the window on every call, and
 * record a non-fatal failure with a null, -1 or empty result when nothing matches.
 */
#pragma once

// A main window under a real X server, and the ways tests reach its widgets
// without friend access: by text, by range, by position in a layout.

#include "algorithms/AlgorithmDescriptions.h"
#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/AlgorithmParameter.h"
#include "algorithms/AlgorithmRegistry.h"
#include "app/GLViewport.h"
#include "app/MainWindow.h"
#include "export/ProductIdentity.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace windowtest {

inline const QString kPlainTitle = QStringLiteral("Ovolan • Parametric Modeler");
// countedTitle fills %1 with the vertex count and %2 with the triangle count, in that order.
inline const QString kCountedTitle = QStringLiteral("Ovolan • Parametric Modeler - Vertices: %1, Triangles: %2");

// Checks `done` before pumping any events, so a condition that already holds returns true at once.
// It returns false only after more than timeoutMs have passed with `done` still false.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Events are handled for at most 20 ms per pass. The short sleep after that keeps the loop
        // from spinning when nothing is queued.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Objects queued with deleteLater are deleted here without waiting for the event loop, so QPointer
// checks made afterwards see them gone.
inline void flushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

inline QString countedTitle(const Mesh& mesh)
{
    // For a mesh with 8 vertices and 12 triangles this gives the counted title ending in
    // "Vertices: 8, Triangles: 12".
    return kCountedTitle.arg(mesh.vertices.size()).arg(mesh.triangles.size());
}

// The parameters the window should generate with right after selecting `type`:
// every default moved down onto its slider step.
inline std::vector<AlgorithmParameter> truncatedDefaults(const AlgorithmLibrary& library, AlgorithmLibrary::AlgorithmType type)
{
    // Works on a copy, so the library's catalogue stays unchanged. For the sphere, as its tests
    // check, radius 1 in 0.1..5 goes to position 18 and comes back as 0.982, and 40 segments in
    // 8..64 go to position 57 and come back as 39.92.
    std::vector<AlgorithmParameter> parameters = library.getAlgorithm(type).parameters;
    for (AlgorithmParameter& p : parameters)
        p.value = sliderValue(sliderPosition(p.value, p.min, p.max), p.min, p.max);
    return parameters;
}

inline AlgorithmLibrary::AlgorithmType typeOf(const QString& displayName)
{
    // The first record with this display name wins. With no match, a non-fatal failure is recorded
    // and PrimSphere is returned so the caller can keep running.
    for (const AlgorithmMetadata& record : AlgorithmRegistry::getAllAlgorithms()) {
        if (record.name == displayName)
            return record.type;
    }
    ADD_FAILURE() << "no algorithm row named " << displayName.toStdString();
    return AlgorithmLibrary::PrimSphere;
}

// One parameter row in layout order: name label, slider, value label. A cell holding some other
// widget type comes back null from the casts in parameterRows.
struct ParameterRow {
    QLabel* name;
    QSlider* slider;
    QLabel* value;
};

// sendEvent delivers straight to the target without the event queue, so the press and release have
// been handled by the time this returns. `text` carries the typed character for keys that are
// matched by their text, such as "+" and "=".
inline void sendKey(QObject* target, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a new window, so selections, stack entries and slider positions never
        // carry over from an earlier test.
        window = std::make_unique<MainWindow>();
        window->show();
        viewport = window->findChild<GLViewport*>();
        ASSERT_NE(viewport, nullptr);
        // Waits up to the default 10 s for the window to show and the viewport's GL context to
        // become valid before any widget is touched.
        ASSERT_TRUE(waitUntil([this] { return window->isVisible() && viewport->isValid(); }));

        // The list whose first item starts with the header marker is taken as the algorithm
        // browser, and every other list as the stack. The stack is empty at start, so it never
        // passes the first-item test.
        for (QListWidget* list : window->findChildren<QListWidget*>()) {
            if (list->count() > 0 && list->item(0)->text().startsWith(QStringLiteral("━━━")))
                algorithmList = list;
            else
                stackList = list;
        }
        // The search field is known only by its exact placeholder text.
        for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            if (edit->placeholderText() == QStringLiteral("🔍 Search algorithms..."))
                searchEdit = edit;
        }
        ASSERT_NE(algorithmList, nullptr);
        ASSERT_NE(stackList, nullptr);
        ASSERT_NE(searchEdit, nullptr);
        // The content widget of the first scroll area found is treated as the parameter panel.
        // parameterRows walks its layout.
        parameterPanel = window->findChild<QScrollArea*>()->widget();
    }

    void TearDown() override
    {
        // The window goes first so that its children queued for deferred deletion are freed by the
        // flush before the next test builds a new window.
        window.reset();
        flushDeferredDeletes();
    }

    QPushButton* button(const QString& text) const
    {
        // Matches the exact button text, emoji prefixes included, and returns the first match in
        // child order.
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    QCheckBox* check(const QString& text) const
    {
        for (QCheckBox* c : window->findChildren<QCheckBox*>()) {
            if (c->text() == text)
                return c;
        }
        ADD_FAILURE() << "no check box " << text.toStdString();
        return nullptr;
    }

    QComboBox* comboStartingWith(const QString& firstItem) const
    {
        // Combo boxes have no text of their own, so each is known by its first item.
        for (QComboBox* c : window->findChildren<QComboBox*>()) {
            if (c->count() > 0 && c->itemText(0) == firstItem)
                return c;
        }
        ADD_FAILURE() << "no combo box starting with " << firstItem.toStdString();
        return nullptr;
    }

    QSlider* sliderWithRange(int min, int max, const QWidget* outside) const
    {
        for (QSlider* s : window->findChildren<QSlider*>()) {
            // `outside` keeps the parameter panel's sliders out of the search. They run 0..100
            // like the morph slider and would otherwise be matched first.
            if (s->minimum() == min && s->maximum() == max && !outside->isAncestorOf(s))
                return s;
        }
        ADD_FAILURE() << "no slider " << min << ".." << max;
        return nullptr;
    }

    // The zoom slider counts tenths: 100 is shown as "10.0".
    QSlider* zoomSlider() const { return sliderWithRange(10, 500, parameterPanel); }
    QSlider* morphSlider() const { return sliderWithRange(0, 100, parameterPanel); }

    // The label right of a slider in the same row.
    static QLabel* labelAfter(QSlider* slider)
    {
        // A std::function is used so the lambda can call itself on nested layouts. The search is
        // depth first. The result is the item right after the slider in the same layout, or null
        // when that item is not a QLabel or the slider is last.
        std::function<QLabel*(QLayout*)> search = [&](QLayout* layout) -> QLabel* {
            for (int i = 0; i < layout->count(); ++i) {
                QLayoutItem* item = layout->itemAt(i);
                if (item->widget() == slider && i + 1 < layout->count())
                    return qobject_cast<QLabel*>(layout->itemAt(i + 1)->widget());
                if (QLayout* inner = item->layout()) {
                    if (QLabel* label = search(inner))
                        return label;
                }
            }
            return nullptr;
        };
        // The search starts at the layout of the slider's parent widget, which is where its row's
        // layouts hang.
        QLabel* label = search(slider->parentWidget()->layout());
        if (label == nullptr)
            ADD_FAILURE() << "no label beside the slider";
        return label;
    }

    // The rows the panel's layout holds now, top to bottom.
    std::vector<ParameterRow> parameterRows() const
    {
        // Only layout items that are widgets count as rows, so stretches and spacers are skipped.
        // In each row, cells 0, 1 and 2 are read as name, slider and value.
        std::vector<ParameterRow> rows;
        QLayout* panel = parameterPanel->layout();
        for (int i = 0; i < panel->count(); ++i) {
            QWidget* row = panel->itemAt(i)->widget();
            if (row == nullptr)
                continue;
            QLayout* cells = row->layout();
            rows.push_back({qobject_cast<QLabel*>(cells->itemAt(0)->widget()),
                            qobject_cast<QSlider*>(cells->itemAt(1)->widget()),
                            qobject_cast<QLabel*>(cells->itemAt(2)->widget())});
        }
        return rows;
    }

    int rowOf(const QString& displayName) const
    {
        for (int row = 0; row < algorithmList->count(); ++row) {
            const QString text = algorithmList->item(row)->text();
            // Header rows are skipped. The text up to and including the first space is the prefix
            // symbol, so "◼ Sphere" compares as "Sphere".
            if (!text.startsWith(QStringLiteral("━━━")) && text.mid(text.indexOf(' ') + 1) == displayName)
                return row;
        }
        ADD_FAILURE() << "no row " << displayName.toStdString();
        return -1;
    }

    // The only word-wrapping label of the window.
    QString descriptionText() const
    {
        // Returns the text of the first word-wrapping label found.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->wordWrap())
                return label->text();
        }
        ADD_FAILURE() << "no description label";
        return QString();
    }

    // setCurrentRow signals synchronously, so whatever the window does for the new row has
    // happened before select returns. A name that is not found gives -1, which clears the current
    // row.
    void select(const QString& displayName) { algorithmList->setCurrentRow(rowOf(displayName)); }

    QString currentName() const
    {
        const QListWidgetItem* item = algorithmList->currentItem();
        if (item == nullptr)
            return QString();
        // Strips the prefix the same way rowOf does. On a header row the result is the category
        // name followed by the closing marker.
        return item->text().mid(item->text().indexOf(' ') + 1);
    }

    // Marks the viewport's copy so a later setMesh is visible even when the
    // new mesh is equal to the old one.
    void markViewportMesh() { viewport->mesh.name = "marker"; }
    // This is true once anything has replaced the viewport's mesh name, so a generated mesh that
    // happened to carry the name "marker" would read as not given.
    bool viewportWasGivenAMesh() const { return viewport->mesh.name != "marker"; }

    // Indices of all rows not hidden, headers included.
    std::vector<int> visibleRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < algorithmList->count(); ++row) {
            if (!algorithmList->item(row)->isHidden())
                rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<MainWindow> window;
    GLViewport* viewport = nullptr;
    QListWidget* algorithmList = nullptr;
    QListWidget* stackList = nullptr;
    QLineEdit* searchEdit = nullptr;
    QWidget* parameterPanel = nullptr;
    // A library of the test's own, used to build expected meshes apart from the window's.
    AlgorithmLibrary library;
};

} // namespace windowtest
