// Saving through the window's save dialog and building a mesh from a picture,
// with the dialogs driven as a user would.

#include "app/GLViewport.h"
#include "app/MainWindow.h"
#include "export/FBXExporter.h"
#include "export/MeshExporter.h"
#include "tests/export/ExportFixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include <sys/stat.h>
#define ZLIB_CONST
#include <zlib.h>

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

namespace fs = std::filesystem;
using exportfixtures::maskTimeStamp;
using exportfixtures::readFile;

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
    QElapsedTimer sinceHandled_;
};

// The reduction as the window always made it: the whole picture decoded, then
// scaled to at most 200 pixels on its longer side.
QImage scaledWhole(const QImage& decoded)
{
    QImage image = decoded.convertToFormat(QImage::Format_RGB888);
    const int w = image.width();
    const int h = image.height();
    if (w > 200 || h > 200) {
        const float s = std::min(200.0f / static_cast<float>(w), 200.0f / static_cast<float>(h));
        const int sw = std::max(1, static_cast<int>(s * static_cast<float>(w)));
        const int sh = std::max(1, static_cast<int>(s * static_cast<float>(h)));
        QImage scaled = image.scaled(sw, sh, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull() || scaled.width() < 1 || scaled.height() < 1)
            scaled = image.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image = scaled;
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage scaledWhole(const QString& path) { return scaledWhole(QImage(path)); }

// The same, as though the reader had no allocation limit.
QImage scaledWholeUnlimited(const QString& path)
{
    const int limit = QImageReader::allocationLimit(); // one limit for all readers
    QImageReader::setAllocationLimit(0);
    const QImage whole = QImageReader(path).read();
    QImageReader::setAllocationLimit(limit);
    return scaledWhole(whole);
}

// Vertices whose colour is not the pixel's of `expected`, or -1 when the
// counts differ.
long long differingColours(const Mesh& mesh, const QImage& expected)
{
    if (mesh.vertices.size() != static_cast<std::size_t>(expected.width()) * expected.height())
        return -1;
    long long differing = 0;
    for (int j = 0; j < expected.height(); ++j) {
        const uchar* row = expected.constScanLine(j);
        for (int k = 0; k < expected.width(); ++k) {
            const Vec3 colour(row[3 * k] / 255.0f, row[3 * k + 1] / 255.0f, row[3 * k + 2] / 255.0f);
            differing += mesh.vertices[static_cast<std::size_t>(j) * expected.width() + k].color != colour;
        }
    }
    return differing;
}

// Gradients with a little noise, so that each scaled pixel depends on how its
// neighbours were weighed.
QImage patterned(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            row[3 * x] = static_cast<uchar>(x * 255 / std::max(1, w - 1));
            row[3 * x + 1] = static_cast<uchar>(y * 255 / std::max(1, h - 1));
            row[3 * x + 2] = static_cast<uchar>(noise >> 24);
        }
    }
    return image;
}

// A PNG made row by row, for pictures too large to hold whole; `rowOf` gives
// each row's bytes. Only the first `rowsWritten` rows are stored when it is
// set: the header still claims all h.
bool writePngByRows(const fs::path& path, int w, int h, const std::function<const std::string&(int)>& rowOf,
                    char bitDepth = 8, char colourType = 2, int rowsWritten = -1)
{
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK)
        return false;
    std::string idat;
    char out[1 << 16];
    const auto pump = [&](int flush) {
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            idat.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    };
    const char noFilter = 0;
    for (int y = 0; y < (rowsWritten < 0 ? h : rowsWritten); ++y) {
        z.next_in = reinterpret_cast<const Bytef*>(&noFilter);
        z.avail_in = 1;
        pump(Z_NO_FLUSH);
        const std::string& row = rowOf(y);
        z.next_in = reinterpret_cast<const Bytef*>(row.data());
        z.avail_in = static_cast<uInt>(row.size());
        pump(Z_NO_FLUSH);
    }
    pump(Z_FINISH);
    deflateEnd(&z);

    std::string png = "\x89PNG\r\n\x1a\n";
    const auto putU32 = [](std::string& to, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            to += static_cast<char>((v >> shift) & 0xFFu);
    };
    const auto chunk = [&](const char* type, const std::string& data) {
        putU32(png, static_cast<uint32_t>(data.size()));
        const std::string body = type + data;
        png += body;
        putU32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string header;
    putU32(header, static_cast<uint32_t>(w));
    putU32(header, static_cast<uint32_t>(h));
    header += bitDepth;
    header += colourType;
    header += std::string(3, '\0'); // deflate, no filter, no interlace
    chunk("IHDR", header);
    chunk("IDAT", idat);
    chunk("IEND", {});
    std::ofstream file(path, std::ios::binary);
    file << png;
    return static_cast<bool>(file);
}

// A 24-bit BMP made row by row, bottom row first as the format keeps them;
// `rowOf` gives each row's pixels as blue, green, red.
bool writeBmpByRows(const fs::path& path, int w, int h, const std::function<const std::string&(int)>& rowOf)
{
    const uint32_t rowBytes = (3u * static_cast<uint32_t>(w) + 3u) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(h);
    std::string header = "BM";
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header += static_cast<char>((v >> (8 * i)) & 0xFFu);
    };
    put(54 + pixelBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<uint32_t>(w), 4);
    put(static_cast<uint32_t>(h), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixelBytes, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    std::ofstream file(path, std::ios::binary);
    file << header;
    const std::string padding(rowBytes - 3u * static_cast<uint32_t>(w), '\0');
    for (int y = h - 1; y >= 0; --y)
        file << rowOf(y) << padding;
    return static_cast<bool>(file);
}

// Broad bands with a fine texture over them: each reduced pixel averages
// many different ones.
int bands(int x, int y)
{
    return ((x / 500) * 37 + (y / 700) * 91 + ((x ^ y) & 15)) & 255;
}

class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(OVOLAN_TEST_OUTPUT_DIR) / "export-dialog" / info->name();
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
};

TEST_F(ExportDialogTest, SaveDialogIsQtsOwnWithTitleNameAndFilters)
{
    showSomeMesh();
    DialogDriver driver{QString()};
    saveButton->click();
    ASSERT_FALSE(driver.stuck);
    ASSERT_TRUE(driver.file.shown);
    EXPECT_EQ(driver.file.title, QStringLiteral("Save Mesh to File"));
    EXPECT_EQ(driver.file.mode, QFileDialog::AcceptSave);
    EXPECT_TRUE(driver.file.qtOwnDialog);
    EXPECT_EQ(driver.file.proposedName, QStringLiteral("mesh.fbx"));
    const QStringList filters = {
        QStringLiteral("Save Mesh (*.3ds *.obj *.dxf *.fbx *.json *.ply *.stl *.wrl *.x3d)"),
        QStringLiteral("3D-Studio File Format (.3ds)"),
        QStringLiteral("Alias Wavefront Object (.obj)"),
        QStringLiteral("DXF File Format (.dxf)"),
        QStringLiteral("FBX (.fbx)"),
        QStringLiteral("JavaScript JSON (.json)"),
        QStringLiteral("Stanford Polygon File Format (.ply)"),
        QStringLiteral("STL File Format(.stl)"),
        QStringLiteral("VRML File Format (.wrl)"),
        QStringLiteral("X3D File Format (.x3d)"),
        QStringLiteral("All Files (*)"),
    };
    EXPECT_EQ(driver.file.filters, filters);
    EXPECT_EQ(driver.file.selectedFilter, filters.first());
    // Cancelled: no warning, nothing written.
    EXPECT_FALSE(driver.message.shown);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ExportDialogTest, ExtensionChoosesTheWriterAndFailuresWarn)
{
    showSomeMesh();
    const Mesh& mesh = viewport->mesh;
    // Reference files written directly by the writers.
    ASSERT_TRUE(MeshExporter::exportOBJ((dir / "reference.obj").string(), mesh));
    ASSERT_TRUE(FBXExporter::exportMesh((dir / "reference.fbx").string(), mesh));
    ASSERT_TRUE(MeshExporter::export3DS((dir / "reference.3ds").string(), mesh));

    struct Case {
        std::string name;
        const char* reference; // nullptr: the save must fail
        QString reason;        // the warning's informative text
    };
    const auto reason = [](int error) { return QString::fromStdString(std::generic_category().message(error)); };
    const Case cases[] = {
        {"mesh.obj", "reference.obj", {}},
        {"Mesh.FBX", "reference.fbx", {}},
        {"Shape.3dS", "reference.3ds", {}},
        {"notes.txt", nullptr, QStringLiteral("No format is saved with the extension \".txt\".")},
        {"no-extension", nullptr, QStringLiteral("The name has no extension to choose the format by.")},
        {"missing/mesh.obj", nullptr, reason(ENOENT)},
        {"missing/mesh.fbx", nullptr, reason(ENOENT)},
        {"some.folder/mesh", nullptr, QStringLiteral("The name has no extension to choose the format by.")},
        {"file.obj/mesh.obj", nullptr, reason(ENOTDIR)},
        {"file.obj/mesh.fbx", nullptr, reason(ENOTDIR)},
    };
    fs::create_directories(dir / "some.folder");
    std::ofstream(dir / "file.obj") << "a file, not a folder";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(c.name);
        DialogDriver driver{path};
        saveButton->click();
        ASSERT_FALSE(driver.stuck);
        ASSERT_TRUE(driver.file.shown);
        if (c.reference) {
            EXPECT_FALSE(driver.message.shown) << driver.message.text.toStdString();
            const std::string written = readFile(dir / c.name);
            const std::string expected = readFile(dir / c.reference);
            if (MeshExporter::getFileExtension(c.name) == "fbx") {
                EXPECT_EQ(maskTimeStamp(written), maskTimeStamp(expected));
            } else {
                EXPECT_EQ(written, expected);
            }
        } else {
            ASSERT_TRUE(driver.message.shown);
            EXPECT_EQ(driver.message.title, QStringLiteral("Export Failed"));
            EXPECT_EQ(driver.message.text, QStringLiteral("Failed to export mesh to ") + path);
            EXPECT_EQ(driver.message.informativeText, c.reason);
            EXPECT_EQ(driver.message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            EXPECT_EQ(driver.message.icon, QMessageBox::Warning);
            EXPECT_FALSE(fs::exists(dir / c.name));
        }
    }
}

TEST_F(ExportDialogTest, ImageDialogIsQtsOwnWithItsFilters)
{
    DialogDriver driver{QString()};
    const QString titleBefore = window->windowTitle();
    imageButton->click();
    ASSERT_FALSE(driver.stuck);
    ASSERT_TRUE(driver.file.shown);
    EXPECT_EQ(driver.file.title, QStringLiteral("Select Image for Mesh Generation"));
    EXPECT_EQ(driver.file.mode, QFileDialog::AcceptOpen);
    EXPECT_TRUE(driver.file.qtOwnDialog);
    const QStringList filters = {
        QStringLiteral("Image Files (*.jpg *.jpeg *.png *.bmp)"),
        QStringLiteral("JPEG Image • Joint Photographic Experts Group (*.jpg *.jpeg)"),
        QStringLiteral("PNG Image • Portable Network Graphics (*.png)"),
        QStringLiteral("BMP Image • Windows Bitmap (*.bmp)"),
        QStringLiteral("All Files (*)"),
    };
    EXPECT_EQ(driver.file.filters, filters);
    EXPECT_EQ(driver.file.selectedFilter, filters.first());
    EXPECT_FALSE(driver.message.shown);
    EXPECT_EQ(window->windowTitle(), titleBefore);
    EXPECT_TRUE(viewport->mesh.vertices.empty());
}

TEST_F(ExportDialogTest, SmallPictureBecomesAHeightField)
{
    // 3 × 2: white, black, mid grey over red, green, blue.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    picture.setPixel(1, 0, qRgb(0, 0, 0));
    picture.setPixel(2, 0, qRgb(51, 102, 153));
    picture.setPixel(0, 1, qRgb(255, 0, 0));
    picture.setPixel(1, 1, qRgb(0, 255, 0));
    picture.setPixel(2, 1, qRgb(0, 0, 255));
    ASSERT_TRUE(picture.save(pathOf("photo.png"), "PNG"));

    DialogDriver driver{pathOf("photo.png")};
    imageButton->click();
    ASSERT_FALSE(driver.stuck);
    ASSERT_TRUE(driver.file.shown);
    EXPECT_FALSE(driver.message.shown);

    const Mesh& mesh = viewport->mesh;
    ASSERT_EQ(mesh.vertices.size(), 6u);
    const std::vector<Triangle> triangles = {{0, 3, 1}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}};
    EXPECT_EQ(mesh.triangles, triangles);
    EXPECT_EQ(mesh.name, "Mesh from photo.png");

    const Vertex& white = mesh.vertices[0];
    EXPECT_EQ(white.position, Vec3(-1.0f, 0.5f, -1.0f));
    EXPECT_EQ(white.color, Vec3(1.0f, 1.0f, 1.0f));
    const Vertex& black = mesh.vertices[1];
    EXPECT_FLOAT_EQ(black.position.x, (1.0f - 1.5f) / 1.5f);
    EXPECT_EQ(black.position.y, 0.0f);
    EXPECT_EQ(black.color, Vec3(0.0f, 0.0f, 0.0f));
    const Vertex& grey = mesh.vertices[2];
    EXPECT_FLOAT_EQ(grey.position.y, (0.2f + 0.4f + 0.6f) / 3.0f * 0.5f);
    EXPECT_FLOAT_EQ(grey.uv[0], 1.0f);
    const Vertex& blue = mesh.vertices[5];
    EXPECT_EQ(blue.position.z, 0.0f);
    EXPECT_FLOAT_EQ(blue.position.y, (1.0f / 3.0f) * 0.5f);
    EXPECT_EQ(blue.uv[0], 1.0f);
    EXPECT_EQ(blue.uv[1], 1.0f);
    for (const Vertex& v : mesh.vertices)
        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f);

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovolan • Parametric Modeler - Vertices: 6, Triangles: 4"));
    EXPECT_TRUE(saveButton->isEnabled());
}

TEST_F(ExportDialogTest, PicturesAreReducedAndThinOnesStayFinite)
{
    struct Case {
        const char* file;
        int width, height;
        std::size_t vertices, triangles;
    };
    const Case cases[] = {
        {"wide.png", 400, 100, 200 * 50, 2 * 199 * 49},
        {"small.bmp", 150, 120, 150 * 120, 2 * 149 * 119},
        // One pixel wide or high: uv 0 there, not 0/0.
        {"column.png", 1, 5, 5, 0},
        {"row.png", 7, 1, 7, 0},
        // The short side would scale to no pixels at all: it keeps one.
        {"sliver.png", 1000, 1, 200, 0},
        // The reader finds the format from the content, not the name.
        {"picture.dat", 4, 4, 16, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(qRgb(120, 60, 30));
        const QString path = pathOf(c.file);
        ASSERT_TRUE(picture.save(path, c.file == std::string("small.bmp") ? "BMP" : "PNG"));

        DialogDriver driver{path};
        imageButton->click();
        ASSERT_FALSE(driver.stuck);
        ASSERT_TRUE(driver.file.shown);
        EXPECT_FALSE(driver.message.shown);
        const Mesh& mesh = viewport->mesh;
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        EXPECT_EQ(mesh.triangles.size(), c.triangles);
        for (const Vertex& v : mesh.vertices) {
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
            ASSERT_TRUE(std::isfinite(v.uv[0]) && std::isfinite(v.uv[1]));
            ASSERT_TRUE(v.uv[0] >= 0.0f && v.uv[0] <= 1.0f && v.uv[1] >= 0.0f && v.uv[1] <= 1.0f);
        }
        if (c.width == 1) {
            EXPECT_EQ(mesh.vertices.back().uv[0], 0.0f);
        }
        if (c.height == 1) {
            EXPECT_EQ(mesh.vertices.back().uv[1], 0.0f);
        }
    }
}

// A one-pixel picture is the one way to a single-vertex mesh; smoothing it has
// no neighbours to draw on, so each pass halves it.
TEST_F(ExportDialogTest, OnePixelPictureIsOneVertexThatSmoothingHalves)
{
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 255));
    ASSERT_TRUE(picture.save(pathOf("dot.png"), "PNG"));
    DialogDriver driver{pathOf("dot.png")};
    imageButton->click();
    ASSERT_FALSE(driver.stuck);
    ASSERT_EQ(viewport->mesh.vertices.size(), 1u);
    EXPECT_TRUE(viewport->mesh.triangles.empty());
    EXPECT_EQ(viewport->mesh.vertices[0].position, Vec3(-1.0f, 0.5f, -1.0f));

    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onSmooth"));
    ASSERT_EQ(viewport->mesh.vertices.size(), 1u);
    EXPECT_EQ(viewport->mesh.vertices[0].position, Vec3(-0.125f, 0.0625f, -0.125f));
    EXPECT_EQ(viewport->mesh.vertices[0].normal, Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(viewport->mesh.name, "Mesh from dot.png");
    EXPECT_FALSE(driver.message.shown);
}

TEST_F(ExportDialogTest, UnreadableFileWarnsAndChangesNothing)
{
    showSomeMesh();
    const Mesh before = viewport->mesh;
    const QString titleBefore = window->windowTitle();
    std::ofstream(dir / "notes.png") << "not a picture";
    std::ofstream(dir / "empty.jpg");
    for (const char* file : {"notes.png", "empty.jpg"}) {
        SCOPED_TRACE(file);
        DialogDriver driver{pathOf(file)};
        imageButton->click();
        ASSERT_FALSE(driver.stuck);
        ASSERT_TRUE(driver.message.shown);
        EXPECT_EQ(driver.message.title, QStringLiteral("Error"));
        EXPECT_EQ(driver.message.text, QStringLiteral("Failed to load image: ") + pathOf(file));
        EXPECT_EQ(driver.message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(viewport->mesh.vertices.size(), before.vertices.size());
        EXPECT_EQ(viewport->mesh.name, before.name);
        EXPECT_EQ(window->windowTitle(), titleBefore);
    }
}

// Nobody reads the pipe: the save fails at once with the usual warning
// instead of holding the window.
TEST_F(ExportDialogTest, SavingIntoAPipeNobodyReadsWarnsAtOnce)
{
    showSomeMesh();
    for (const char* name : {"pipe.obj", "pipe.fbx"}) {
        SCOPED_TRACE(name);
        const fs::path pipe = dir / name;
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        DialogDriver driver{pathOf(name)};
        saveButton->click();
        ASSERT_FALSE(driver.stuck);
        EXPECT_TRUE(driver.replaceConfirmed);
        ASSERT_TRUE(driver.message.shown);
        EXPECT_EQ(driver.message.title, QStringLiteral("Export Failed"));
        EXPECT_EQ(driver.message.text, QStringLiteral("Failed to export mesh to ") + pathOf(name));
        EXPECT_TRUE(fs::is_fifo(pipe));
    }
}

// Pictures that the reader can hold whole reduce exactly as they always did,
// pixel for pixel, whatever their size, shape and format.
TEST_F(ExportDialogTest, ReductionMatchesAScaleOfTheWholePicture)
{
    struct Case {
        int width, height;
        const char* format;
    };
    const Case cases[] = {
        {201, 201, "png"}, {400, 100, "png"}, {100, 400, "bmp"}, {257, 203, "png"}, {333, 777, "jpg"},
        {1920, 1080, "png"}, {640, 480, "jpg"}, {5000, 37, "png"}, {1000, 3, "png"}, {3, 1000, "bmp"},
        {150, 120, "png"},
    };
    for (const Case& c : cases) {
        const std::string file = std::to_string(c.width) + "x" + std::to_string(c.height) + "." + c.format;
        SCOPED_TRACE(file);
        const QString path = pathOf(file);
        ASSERT_TRUE(patterned(c.width, c.height).save(path, c.format));
        const QImage expected = scaledWhole(path);
        ASSERT_FALSE(expected.isNull());

        DialogDriver driver{path};
        imageButton->click();
        ASSERT_FALSE(driver.stuck);
        EXPECT_FALSE(driver.message.shown);
        EXPECT_EQ(differingColours(viewport->mesh, expected), 0);
    }
}

// Beyond the reader's own allocation limit the whole picture is decoded all
// the same. Left and right halves swap black and white between the top and
// the bottom half.
TEST_F(ExportDialogTest, PictureBeyondTheAllocationLimitImports)
{
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    ASSERT_GT(limit, 0);
    // A power of two times 200 keeps the reduction exact: 200 × 100.
    int w = 200;
    while (qint64(w) * (w / 2) * 4 <= limit)
        w *= 2;
    const int h = w / 2;
    const std::string whiteLeft = std::string(3 * (w / 2), '\xff') + std::string(3 * (w / 2), '\0');
    const std::string whiteRight = std::string(3 * (w / 2), '\0') + std::string(3 * (w / 2), '\xff');
    ASSERT_TRUE(writePngByRows(dir / "big.png", w, h, [&](int y) -> const std::string& {
        return y < h / 2 ? whiteRight : whiteLeft;
    }));
    ASSERT_TRUE(QImage(pathOf("big.png")).isNull()) << "not beyond the limit";

    DialogDriver driver{pathOf("big.png")};
    imageButton->click();
    ASSERT_FALSE(driver.stuck);
    EXPECT_FALSE(driver.message.shown) << driver.message.informativeText.toStdString();
    const Mesh& mesh = viewport->mesh;
    ASSERT_EQ(mesh.vertices.size(), 200u * 100u);
    EXPECT_EQ(mesh.triangles.size(), 2u * 199u * 99u);
    EXPECT_EQ(mesh.name, "Mesh from big.png");
    std::size_t wrong = 0;
    for (int j = 0; j < 100; ++j) {
        for (int k = 0; k < 200; ++k) {
            if (std::abs(k - 99.5f) < 2.0f || std::abs(j - 49.5f) < 2.0f)
                continue; // blended across the middle
            const float white = (k < 100) != (j < 50) ? 0.5f : 0.0f;
            wrong += std::abs(mesh.vertices[static_cast<std::size_t>(j) * 200 + k].position.y - white) > 0.01f;
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovolan • Parametric Modeler - Vertices: 20000, Triangles: 39402"));
}

// Every depth, colour type and format the reader knows reduces exactly as it
// always did: the same pixels as a scale of the whole picture.
TEST_F(ExportDialogTest, EveryFormatAndDepthReducesAsBefore)
{
    struct Case {
        const char* file;
        const char* format;
        QImage::Format pixels;
    };
    const Case cases[] = {
        {"rgb8.png", "png", QImage::Format_RGB32},
        {"rgba8.png", "png", QImage::Format_ARGB32},
        {"rgb16.png", "png", QImage::Format_RGBX64},
        {"rgba16.png", "png", QImage::Format_RGBA64},
        {"grey8.png", "png", QImage::Format_Grayscale8},
        {"grey16.png", "png", QImage::Format_Grayscale16},
        {"palette.png", "png", QImage::Format_Indexed8},
        {"mono.png", "png", QImage::Format_Mono},
        {"rgb.jpg", "jpg", QImage::Format_RGB32},
        {"grey.jpg", "jpg", QImage::Format_Grayscale8},
        {"rgb24.bmp", "bmp", QImage::Format_RGB888},
        {"palette.bmp", "bmp", QImage::Format_Indexed8},
        {"rgb8.tiff", "tiff", QImage::Format_RGB32},
        {"rgba16.tiff", "tiff", QImage::Format_RGBA64},
        {"grey16.tiff", "tiff", QImage::Format_Grayscale16},
        {"float.tiff", "tiff", QImage::Format_RGBA32FPx4},
        {"rgb.webp", "webp", QImage::Format_RGB32},
        {"rgb.ppm", "ppm", QImage::Format_RGB32},
        {"grey.pgm", "pgm", QImage::Format_Grayscale8},
        {"mono.pbm", "pbm", QImage::Format_Mono},
    };
    for (const QSize size : {QSize(317, 211), QSize(90, 120)}) {
        for (const Case& c : cases) {
            const std::string file = std::to_string(size.width()) + "-" + c.file;
            SCOPED_TRACE(file);
            const QString path = pathOf(file);
            ASSERT_TRUE(patterned(size.width(), size.height()).convertToFormat(c.pixels).save(path, c.format));
            const QImage expected = scaledWhole(path);
            ASSERT_FALSE(expected.isNull());
            const MessageSeen message = importPicture(path);
            EXPECT_FALSE(message.shown) << message.informativeText.toStdString();
            EXPECT_EQ(differingColours(viewport->mesh, expected), 0);
        }
    }
    // Grey with alpha, which no picture in memory is: written by hand, 8 and 16 bits.
    for (const char depth : {8, 16}) {
        SCOPED_TRACE(int(depth));
        const int w = 317, h = 211, bytes = depth / 8;
        std::string row;
        const std::string file = "grey-alpha" + std::to_string(depth) + ".png";
        ASSERT_TRUE(writePngByRows(
            dir / file, w, h,
            [&](int y) -> const std::string& {
                row.clear();
                for (int x = 0; x < w; ++x) {
                    row.append(static_cast<std::size_t>(bytes), static_cast<char>(bands(7 * x, 11 * y)));
                    row.append(static_cast<std::size_t>(bytes), static_cast<char>(x * 255 / (w - 1)));
                }
                return row;
            },
            depth, 4));
        const QImage expected = scaledWhole(pathOf(file));
        ASSERT_FALSE(expected.isNull());
        const MessageSeen message = importPicture(pathOf(file));
        EXPECT_FALSE(message.shown) << message.informativeText.toStdString();
        EXPECT_EQ(differingColours(viewport->mesh, expected), 0);
    }
}

// Pictures that the reader refuses under its own allocation limit but that
// fit the window's budget import, and give the mesh the whole picture gives.
TEST_F(ExportDialogTest, LargePicturesImportAsTheWholePictureReduces)
{
    struct Case {
        const char* file;
        int side;
        char bitDepth;   // PNG only
        char colourType; // PNG: 0 grey, 2 RGB; -1 for a 24-bit BMP
    };
    const Case cases[] = {
        {"rgb16.png", 6000, 16, 2},
        {"grey8.png", 12000, 8, 0},
        {"rgb24.bmp", 9000, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int side = c.side;
        std::string row;
        const int channels = c.colourType == 0 ? 1 : 3;
        const int bytes = c.bitDepth / 8;
        row.resize(static_cast<std::size_t>(side) * channels * bytes);
        const auto rowOf = [&](int y) -> const std::string& {
            char* at = row.data();
            for (int x = 0; x < side; ++x) {
                const int values[3] = {bands(x, y), bands(y, x), bands(x + y, 3 * x)};
                for (int i = 0; i < channels; ++i) {
                    *at++ = static_cast<char>(values[c.colourType < 0 ? 2 - i : i]);
                    if (bytes == 2)
                        *at++ = static_cast<char>((x + 3 * y + 5 * i) & 0xFF);
                }
            }
            return row;
        };
        const fs::path file = dir / c.file;
        ASSERT_TRUE(c.colourType < 0 ? writeBmpByRows(file, side, side, rowOf)
                                     : writePngByRows(file, side, side, rowOf, c.bitDepth, c.colourType));
        const QString path = pathOf(c.file);
        ASSERT_TRUE(QImage(path).isNull()) << "within the reader's own limit";

        const MessageSeen message = importPicture(path);
        EXPECT_FALSE(message.shown) << message.informativeText.toStdString();
        const Mesh& mesh = viewport->mesh;
        EXPECT_EQ(mesh.vertices.size(), 200u * 200u);
        EXPECT_EQ(mesh.name, std::string("Mesh from ") + c.file);
        EXPECT_EQ(differingColours(mesh, scaledWholeUnlimited(path)), 0);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovolan • Parametric Modeler - Vertices: 40000, Triangles: 79202"));
        fs::remove(file);
    }
}

// A few kilobytes that claim more pixels than the window can hold are turned
// down from their header, with the size in the warning, and change nothing.
TEST_F(ExportDialogTest, PictureClaimingMoreThanTheBudgetIsRefusedFromItsHeader)
{
    struct Case {
        const char* file;
        int side;
        char bitDepth;
        char colourType;
        const char* size;
    };
    const Case cases[] = {
        {"bomb.png", 100000, 8, 2, "100000 × 100000"},
        {"deep.png", 20000, 16, 6, "20000 × 20000"},
    };
    showSomeMesh();
    const Mesh before = viewport->mesh;
    const QString titleBefore = window->windowTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string row(static_cast<std::size_t>(c.side) * (c.colourType == 6 ? 4 : 3) * (c.bitDepth / 8), '\x7f');
        ASSERT_TRUE(writePngByRows(
            dir / c.file, c.side, c.side, [&](int) -> const std::string& { return row; }, c.bitDepth, c.colourType, 16));
        EXPECT_LT(fs::file_size(dir / c.file), 64u * 1024u);

        const MessageSeen message = importPicture(pathOf(c.file));
        ASSERT_TRUE(message.shown);
        EXPECT_EQ(message.title, QStringLiteral("Error"));
        EXPECT_EQ(message.text, QStringLiteral("Failed to load image: ") + pathOf(c.file));
        EXPECT_TRUE(message.informativeText.contains(QString::fromUtf8(c.size))) << message.informativeText.toStdString();
        EXPECT_EQ(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(viewport->mesh.vertices.size(), before.vertices.size());
        EXPECT_EQ(viewport->mesh.name, before.name);
        EXPECT_EQ(window->windowTitle(), titleBefore);
    }
}

} // namespace
