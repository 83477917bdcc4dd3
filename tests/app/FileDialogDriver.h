#pragma once

// The window's file dialogs and message boxes driven as a user would: a name
// typed into Qt's own dialog, the box that follows noted and closed.

#include "app/GLViewport.h"
#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace dialogtest {

namespace fs = std::filesystem;

// What a modal dialog showed, as the test saw it.
struct FileDialogSeen {
    bool shown = false;
    QString title;
    QString proposedName;
    QStringList filters;
    QString selectedFilter;
    bool qtOwnDialog = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
};

struct MessageSeen {
    bool shown = false;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the file dialog with `answer` (an empty answer cancels), then closes
// any message box that follows, noting what each showed. A dialog that stays
// open after its answer is closed and reported as stuck, so no test hangs.
class DialogDriver {
public:
    explicit DialogDriver(QString answer) : answer_(std::move(answer))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { step(); });
        poll_.start(20);
    }

    FileDialogSeen file;
    MessageSeen message;
    bool replaceConfirmed = false;
    bool stuck = false;

private:
    void step()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        if (modal == handled_) {
            if (sinceHandled_.elapsed() > 5000) {
                stuck = true;
                static_cast<QDialog*>(modal)->reject();
            }
            return;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // Back again after its answer: the dialog turned the name down.
            if (dialog == answered_) {
                stuck = true;
                dialog->reject();
                return;
            }
            answered_ = dialog;
            markHandled(dialog);
            file.shown = true;
            file.title = dialog->windowTitle();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit)
                file.proposedName = edit->text();
            file.filters = dialog->nameFilters();
            file.selectedFilter = dialog->selectedNameFilter();
            file.qtOwnDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            file.mode = dialog->acceptMode();
            if (answer_.isEmpty() || edit == nullptr) {
                stuck = !answer_.isEmpty();
                dialog->reject();
            } else {
                // Typed into the name box, then the dialog's own Save or Open,
                // from the event loop: a question it asks must find us idle.
                edit->setText(answer_);
                QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            markHandled(box);
            // The save dialog's own question before it replaces a file.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                replaceConfirmed = true;
                yes->click();
                return;
            }
            message.shown = true;
            message.title = box->windowTitle();
            message.text = box->text();
            message.informativeText = box->informativeText();
            message.buttons = box->standardButtons();
            message.icon = box->icon();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        }
    }

    void markHandled(QWidget* widget)
    {
        handled_ = widget;
        sinceHandled_.start();
    }

    QString answer_;
    QTimer poll_;
    QPointer<QWidget> handled_;
    QPointer<QFileDialog> answered_;
    QElapsedTimer sinceHandled_;
};

// The window with its save and picture buttons, and a folder of the test's
// own below `folder` for the files it writes.
class DialogWindowTest : public ::testing::Test {
protected:
    explicit DialogWindowTest(const char* folder) : folder_(folder) {}

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(OVOLAN_TEST_OUTPUT_DIR) / folder_ / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir);

        window = std::make_unique<MainWindow>();
        window->show();
        viewport = window->findChild<GLViewport*>();
        ASSERT_NE(viewport, nullptr);
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("Save Mesh to File"))
                saveButton = b;
            if (b->text() == QStringLiteral("Mesh from Image"))
                imageButton = b;
        }
        ASSERT_NE(saveButton, nullptr);
        ASSERT_NE(imageButton, nullptr);
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Selects the first algorithm of the list, so there is a mesh to save.
    void showSomeMesh()
    {
        auto* list = window->findChildren<QListWidget*>().value(0);
        for (QListWidget* l : window->findChildren<QListWidget*>()) {
            if (l->count() > 0 && l->item(0)->text().startsWith(QStringLiteral("━━━")))
                list = l;
        }
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(1);
        ASSERT_FALSE(viewport->mesh.vertices.empty());
        ASSERT_TRUE(saveButton->isEnabled());
    }

    QString pathOf(const std::string& name) const { return QString::fromStdString((dir / name).string()); }

    // Imports the picture through the dialog; returns the warning it gave.
    MessageSeen importPicture(const QString& path)
    {
        DialogDriver driver{path};
        imageButton->click();
        EXPECT_FALSE(driver.stuck);
        EXPECT_TRUE(driver.file.shown);
        return driver.message;
    }

    fs::path dir;
    std::unique_ptr<MainWindow> window;
    GLViewport* viewport = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* imageButton = nullptr;

private:
    const char* folder_;
};

} // namespace dialogtest
