// The window while the picture reader works: the area the open dialog covered
// shows the window again, its 3D view too, though the window waits for the
// reader and runs no events meanwhile.

#include "app/GLViewport.h"
#include "app/MainWindow.h"
#include "tests/app/FileDialogDriver.h"
#include "tests/app/PictureFiles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QRect>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

namespace fs = std::filesystem;
using picturefiles::JpegLayout;
using picturefiles::noiseRows;
using picturefiles::runningReader;

// What the screen showed in an area, 0xRRGGBB a pixel, row by row.
struct ScreenPixels {
    QRect area;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(QPoint p) const
    {
        return pixels[static_cast<std::size_t>(p.y() - area.y()) * area.width() + (p.x() - area.x())];
    }
};

// A connection of the caller's own to the X server: it reads what is on the
// screen whatever the window's own connection is doing.
class Screen {
public:
    Screen() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~Screen() { xcb_disconnect(connection_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Empty pixels when the area could not be read.
    ScreenPixels read(const QRect& area) const
    {
        ScreenPixels shot{area, {}};
        if (xcb_connection_has_error(connection_) != 0 || area.isEmpty())
            return shot;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_get_image_cookie_t cookie =
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(area.x()),
                          static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                          static_cast<uint16_t>(area.height()), ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
        if (reply == nullptr)
            return shot;
        const auto count = static_cast<std::size_t>(area.width()) * area.height();
        // Depth 24 comes as 32 bits a pixel, rows without padding.
        if (reply->depth == 24 && static_cast<std::size_t>(xcb_get_image_data_length(reply)) == count * 4) {
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
            shot.pixels.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                shot.pixels.push_back(data[i] & 0xFFFFFFu);
        }
        std::free(reply);
        return shot;
    }

private:
    xcb_connection_t* connection_;
};

// The share of `part`'s pixels in which two shots differ; a shot that does
// not cover `part` counts as differing throughout.
double differingShare(const ScreenPixels& a, const ScreenPixels& b, const QRect& part)
{
    if (part.isEmpty() || a.pixels.empty() || b.pixels.empty() || !a.area.contains(part) || !b.area.contains(part))
        return 1.0;
    long long differing = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            differing += a.at({x, y}) != b.at({x, y}) ? 1 : 0;
    }
    return static_cast<double>(differing) / (static_cast<double>(part.width()) * part.height());
}



// Where the file dialog was on screen and what it showed there, noted as it
// hides. From then until `holding` ends, the window's expose notices are held
// back: under a window manager they come only once the dialog's call has
// returned, after its frame is gone; with none, as here, the server sends them
// at once and the dialog's own event loop redraws the window from its buffer.
class DialogWatch : public QObject {
public:
    explicit DialogWatch(QWindow* window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Hide) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                const std::lock_guard lock(mutex);
                area = dialog->frameGeometry();
                shown = Screen().read(area);
                holding = true;
            }
        }
        return holding && watched == window_ && (type == QEvent::Expose || type == QEvent::Paint);
    }

    std::mutex mutex;
    QRect area;
    ScreenPixels shown;
    std::atomic<bool> holding{false};

private:
    QWindow* window_;
};

class PictureDialogRepaintTest : public dialogtest::DialogWindowTest {
protected:
    PictureDialogRepaintTest() : DialogWindowTest("picture-dialog-repaint") {}

    // The window as the screen shows it once its paints have settled: the
    // same pixels twice running.
    ScreenPixels settledWindow()
    {
        const QRect area = window->frameGeometry();
        ScreenPixels last;
        for (int i = 0; i < 100; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(50);
            ScreenPixels now = screen.read(area);
            if (viewport->isValid() && !now.pixels.empty() && now.pixels == last.pixels)
                return now;
            last = std::move(now);
        }
        ADD_FAILURE() << "the window's pixels never settled";
        return last;
    }

    Screen screen;
};

// Differing pixels allowed where the window is back: focus and hover may move.
constexpr double kAllowedChange = 0.02;

TEST_F(PictureDialogRepaintTest, DialogAreaShowsTheWindowWhileTheReaderReads)
{
    ASSERT_EQ(window->devicePixelRatioF(), 1.0);
    ASSERT_TRUE(picturefiles::writeJpegByRows(dir / "slow.jpg", 3000, 3000, {JpegLayout::Grey, 1, 1, JpegLayout::Progressive},
                                              noiseRows(3000)));
    ASSERT_TRUE(picturefiles::appendEmptyScans(dir / "slow.jpg", 30'000));
    showSomeMesh();
    const ScreenPixels before = settledWindow();
    ASSERT_FALSE(before.pixels.empty());
    const QRect view(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());

    DialogWatch watch(window->windowHandle());
    QCoreApplication::instance()->installEventFilter(&watch);
    std::atomic<bool> done{false};
    std::atomic<bool> killed{false};
    ScreenPixels reading;
    std::thread watcher([&] {
        const Screen own;
        while (!done) {
            const pid_t reader = runningReader();
            if (reader < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            QRect area;
            {
                const std::lock_guard lock(watch.mutex);
                area = watch.area & before.area;
            }
            // The window's paint may still be on its way to the server.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            do {
                reading = own.read(area);
            } while (differingShare(before, reading, area) > kAllowedChange && std::chrono::steady_clock::now() < deadline);
            watch.holding = false;
            killed = ::kill(reader, SIGKILL) == 0;
            return;
        }
    });
    const dialogtest::MessageSeen message = importPicture(pathOf("slow.jpg"));
    done = true;
    watcher.join();
    QCoreApplication::instance()->removeEventFilter(&watch);

    ASSERT_TRUE(killed) << "no reader was seen running while the screen was read";
    EXPECT_TRUE(message.shown);
    const QRect area = watch.area & before.area;
    ASSERT_FALSE(area.isEmpty());
    ASSERT_FALSE((area & view).isEmpty()) << "the dialog did not cover the 3D view";
    // The dialog was on screen, and looked unlike what it covered.
    ASSERT_GT(differingShare(before, watch.shown, area), 0.5);

    const struct {
        const char* part;
        QRect rect;
    } parts[] = {{"the dialog's area", area}, {"its part over the 3D view", area & view}};
    for (const auto& p : parts) {
        EXPECT_LE(differingShare(before, reading, p.rect), kAllowedChange)
            << p.part << " still shows the dialog while the reader reads";
    }
}

} // namespace
