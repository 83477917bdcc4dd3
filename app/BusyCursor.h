#pragma once

// The wait cursor over the whole program while a build the user started runs
// on the GUI thread, which paints nothing else until it returns. One guard per
// build; guards nest, and the cursor goes back when the last one ends, however
// it ends. A modal dialog or message box opened meanwhile waits for the user,
// not for the build, so while one is open the ordinary cursor shows.

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

class BusyCursor {
public:
    BusyCursor()
    {
        if (guards == 0) {
            watch = new ModalWatch;
            QCoreApplication::instance()->installEventFilter(watch);
        }
        ++guards;
        watch->sync();
    }

    ~BusyCursor()
    {
        --guards;
        watch->sync();
        if (guards == 0) {
            delete watch;
            watch = nullptr;
        }
    }

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    // Lives while any guard does; holds the program's one wait cursor and
    // lifts it while a modal window is open.
    class ModalWatch : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            const QEvent::Type type = event->type();
            if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
                auto* widget = static_cast<QWidget*>(watched);
                if (widget->isWindow() && widget->isModal()) {
                    modals.erase(std::remove(modals.begin(), modals.end(), widget), modals.end());
                    if (type == QEvent::Show)
                        modals.emplace_back(widget);
                    sync();
                }
            }
            return false;
        }

        void sync()
        {
            modals.erase(std::remove_if(modals.begin(), modals.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
                         modals.end());
            const bool wanted = guards > 0 && modals.empty();
            if (wanted && !shown)
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            else if (!wanted && shown)
                QGuiApplication::restoreOverrideCursor();
            shown = wanted;
        }

    private:
        std::vector<QPointer<QWidget>> modals;
        bool shown = false;
    };

    static inline int guards = 0;
    static inline ModalWatch* watch = nullptr;
};
