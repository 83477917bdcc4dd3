// Building a mesh from a picture through the window's open dialog, and the
// reading behind it in the picture reader: what is not a picture file, what
// does not fit the budget or the time, a reader that fails, and reduced
// pixels that stay those of the whole picture scaled.

#include "algorithms/MeshSize.h"
#include "app/GLViewport.h"
#include "app/MainWindow.h"
#include "app/MeshBudget.h"
#include "app/PictureImport.h"
#include "tests/app/FileDialogDriver.h"
#include "tests/app/PictureFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator interface; GCC 12 ships no header for it.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace {

namespace fs = std::filesystem;
using dialogtest::DialogDriver;
using dialogtest::MessageSeen;
using picturefiles::noiseRows;
using picturefiles::patterned;
using picturefiles::runningReader;
using picturefiles::readerScript;
using picturefiles::sameBytes;
using picturefiles::scaledWhole;
using picturefiles::scaledWholeUnlimited;
using picturefiles::GifFrame;
using picturefiles::JpegLayout;
using picturefiles::le16;
using picturefiles::TiffLayout;
using picturefiles::writeBmpByRows;
using picturefiles::writeGif;
using picturefiles::writeJpegByRows;
using picturefiles::writeJpegClaiming;
using picturefiles::writePngByRows;
using picturefiles::writeTiffByRows;

// What every reason of a picture that did not fit says.
const QString kNeedsMore = QStringLiteral("needs more than the");

// ---- the heap's peak, from the sanitizer's allocation hooks ---------------

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

#if defined(__SANITIZE_ADDRESS__)
void onMalloc(const volatile void*, std::size_t size)
{
    const long long live = liveBytes += static_cast<long long>(size);
    long long peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
}

void onFree(const volatile void* p)
{
    if (p != nullptr)
        liveBytes -= static_cast<long long>(__sanitizer_get_allocated_size(p));
}
#endif

// The most the heap held above its level at the start, while the meter
// lives. Pixels of pictures come from malloc, so they are all counted. One
// meter at a time.
class PeakMeter {
public:
    static bool available()
    {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
        return installed;
#else
        return false;
#endif
    }

    PeakMeter() : base_(liveBytes.load()) { peakBytes = base_; }
    std::uint64_t peak() const { return static_cast<std::uint64_t>(std::max(0LL, peakBytes.load() - base_)); }

private:
    long long base_;
};

// ---- pictures ---------------------------------------------------------------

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

// Broad bands with a fine texture over them: each reduced pixel averages
// many different ones.
int bands(int x, int y)
{
    return ((x / 500) * 37 + (y / 700) * 91 + ((x ^ y) & 15)) & 255;
}

// patterned() with alpha that runs through every value, so that formats that
// weigh colour by alpha show how they round.
QImage translucent(int w, int h)
{
    QImage image = patterned(w, h).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = (row[x] & 0x00ffffffu) | (static_cast<QRgb>((x * 7 + y * 13) & 255) << 24);
    }
    return image;
}

// An uncompressed TrueVision TGA of noise, 24 or 32 bits, top row first.
bool writeTga(const fs::path& path, int w, int h, int bits)
{
    std::string tga = std::string("\0\0\x02", 3) + std::string(5, '\0') + le16(0) + le16(0) + le16(w) + le16(h);
    tga += {static_cast<char>(bits), static_cast<char>(bits == 32 ? 0x28 : 0x20)};
    uint32_t noise = 7;
    for (long long i = 0; i < static_cast<long long>(w) * h * (bits / 8); ++i) {
        noise = noise * 1664525u + 1013904223u;
        tga += static_cast<char>(noise >> 24);
    }
    tga += std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');
    std::ofstream file(path, std::ios::binary);
    file << tga;
    return static_cast<bool>(file);
}

// A PNG of noise at any depth and colour type; a palette of 2^depth colours
// for type 3, and a transparency chunk when `transparency` is set.
bool writeNoisePng(const fs::path& path, QSize size, char depth, char colourType, bool transparency)
{
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    std::string row(static_cast<std::size_t>((size.width() * channels * depth + 7) / 8), '\0');
    uint32_t noise = 4242;
    std::vector<std::pair<const char*, std::string>> chunks;
    if (colourType == 3) {
        std::string palette, alpha;
        for (int i = 0; i < (1 << depth); ++i) {
            palette += {static_cast<char>(i * 37), static_cast<char>(i * 91), static_cast<char>(i * 13)};
            alpha += static_cast<char>(i * 50);
        }
        chunks.emplace_back("PLTE", palette);
        if (transparency)
            chunks.emplace_back("tRNS", alpha);
    } else if (transparency) {
        chunks.emplace_back("tRNS", std::string(colourType == 2 ? 6 : 2, '\0'));
    }
    return writePngByRows(
        path, size.width(), size.height(),
        [&](int) -> const std::string& {
            for (char& c : row) {
                noise = noise * 1664525u + 1013904223u;
                c = static_cast<char>(noise >> 24);
            }
            return row;
        },
        depth, colourType, -1, chunks);
}


// How one kind of picture file is made at a given size.
struct PictureKind {
    const char* file;
    std::function<bool(const fs::path&, QSize)> write;
};

PictureKind saved(const char* file, const char* format, QImage::Format pixels, bool alpha = false, int quality = -1)
{
    return {file, [=](const fs::path& path, QSize size) {
                const QImage picture = alpha ? translucent(size.width(), size.height()) : patterned(size.width(), size.height());
                return picture.convertToFormat(pixels).save(QString::fromStdString(path.string()), format, quality);
            }};
}

PictureKind png(const char* file, char depth, char colourType, bool transparency = false)
{
    return {file, [=](const fs::path& path, QSize size) { return writeNoisePng(path, size, depth, colourType, transparency); }};
}

PictureKind jpeg(const char* file, JpegLayout layout)
{
    return {file,
            [=](const fs::path& path, QSize size) {
                const int channels = layout.colour == JpegLayout::Grey ? 1 : layout.colour == JpegLayout::Cmyk ? 4 : 3;
                return writeJpegByRows(path, size.width(), size.height(), layout,
                                       noiseRows(static_cast<std::size_t>(size.width()) * channels));
            }};
}

PictureKind tiff(const char* file, TiffLayout layout)
{
    return {file,
            [=](const fs::path& path, QSize size) {
                const auto bytes = static_cast<std::size_t>(size.width()) * layout.samples * layout.bits / 8;
                auto rows = noiseRows(bytes);
                std::string floats;
                return writeTiffByRows(path, size.width(), size.height(), layout, [&](int y) -> const std::string& {
                    if (!layout.floats)
                        return rows(y);
                    floats.resize(bytes);
                    for (std::size_t i = 0; i < bytes / 4; ++i) {
                        const float value = static_cast<float>((i + static_cast<std::size_t>(y)) % 97) / 97.0f;
                        std::memcpy(floats.data() + 4 * i, &value, 4);
                    }
                    return floats;
                });
            }};
}

// Every decoded format and depth the readers give: low-depth grey and
// palettes, alpha, 16 bits, floats, premultiplied ones; and every way of
// laying out a file that changes what its reader holds: JPEG scans and
// sampling, TIFF strips, tiles and compression, lossless and alpha WebP, a
// GIF frame to be restored.
std::vector<PictureKind> everyKind()
{
    using J = JpegLayout;
    return {
        png("grey1.png", 1, 0),
        png("grey2.png", 2, 0),
        png("grey4.png", 4, 0),
        png("grey8.png", 8, 0),
        png("grey16.png", 16, 0),
        png("grey8-key.png", 8, 0, true),
        png("grey-alpha8.png", 8, 4),
        png("grey-alpha16.png", 16, 4),
        png("palette1.png", 1, 3),
        png("palette2.png", 2, 3),
        png("palette4.png", 4, 3),
        png("palette8.png", 8, 3),
        png("palette1-alpha.png", 1, 3, true),
        png("palette4-alpha.png", 4, 3, true),
        png("palette8-alpha.png", 8, 3, true),
        png("rgb8.png", 8, 2),
        png("rgb8-key.png", 8, 2, true),
        png("rgb16.png", 16, 2),
        png("rgba8.png", 8, 6),
        png("rgba16.png", 16, 6),
        saved("mono.png", "png", QImage::Format_Mono),
        saved("rgb.jpg", "jpg", QImage::Format_RGB32),
        saved("grey.jpg", "jpg", QImage::Format_Grayscale8),
        jpeg("rgb-444.jpg", {J::Colour, 1, 1, J::Interleaved}),
        jpeg("cmyk.jpg", {J::Cmyk, 1, 1, J::Interleaved}),
        jpeg("progressive-420.jpg", {J::Colour, 2, 2, J::Progressive}),
        jpeg("progressive-422.jpg", {J::Colour, 2, 1, J::Progressive}),
        jpeg("progressive-444.jpg", {J::Colour, 1, 1, J::Progressive}),
        jpeg("progressive-grey.jpg", {J::Grey, 1, 1, J::Progressive}),
        jpeg("progressive-cmyk.jpg", {J::Cmyk, 1, 1, J::Progressive}),
        jpeg("scans-420.jpg", {J::Colour, 2, 2, J::ComponentByComponent}),
        jpeg("scans-444.jpg", {J::Colour, 1, 1, J::ComponentByComponent}),
        jpeg("scans-cmyk.jpg", {J::Cmyk, 1, 1, J::ComponentByComponent}),
        saved("rgb24.bmp", "bmp", QImage::Format_RGB888),
        saved("argb.bmp", "bmp", QImage::Format_ARGB32, true),
        saved("palette.bmp", "bmp", QImage::Format_Indexed8),
        saved("mono.bmp", "bmp", QImage::Format_Mono),
        saved("rgb8.tiff", "tiff", QImage::Format_RGB32),
        saved("argb.tiff", "tiff", QImage::Format_ARGB32, true),
        saved("argb-premultiplied.tiff", "tiff", QImage::Format_ARGB32_Premultiplied, true),
        saved("rgba16.tiff", "tiff", QImage::Format_RGBA64, true),
        saved("rgba16-premultiplied.tiff", "tiff", QImage::Format_RGBA64_Premultiplied, true),
        saved("grey16.tiff", "tiff", QImage::Format_Grayscale16),
        saved("half.tiff", "tiff", QImage::Format_RGBA16FPx4, true),
        saved("half-premultiplied.tiff", "tiff", QImage::Format_RGBA16FPx4_Premultiplied, true),
        saved("float.tiff", "tiff", QImage::Format_RGBA32FPx4, true),
        saved("float-premultiplied.tiff", "tiff", QImage::Format_RGBA32FPx4_Premultiplied, true),
        saved("mono.tiff", "tiff", QImage::Format_Mono),
        saved("palette.tiff", "tiff", QImage::Format_Indexed8),
        tiff("rgb8-one-strip-lzw.tiff", {3, 8, 0, 0, COMPRESSION_LZW}),
        tiff("rgba8-one-strip-deflate.tiff", {4, 8, 0, 0, COMPRESSION_ADOBE_DEFLATE}),
        tiff("rgb8-tiles-deflate.tiff", {3, 8, 0, 32, COMPRESSION_ADOBE_DEFLATE}),
        tiff("rgb16-one-strip-deflate.tiff", {3, 16, 0, 0, COMPRESSION_ADOBE_DEFLATE}),
        tiff("grey16-tiles-lzw.tiff", {1, 16, 0, 32, COMPRESSION_LZW}),
        tiff("float-one-strip-deflate.tiff", {3, 32, 0, 0, COMPRESSION_ADOBE_DEFLATE, true}),
        saved("rgb.webp", "webp", QImage::Format_RGB32),
        saved("argb.webp", "webp", QImage::Format_ARGB32, true),
        saved("rgb-lossless.webp", "webp", QImage::Format_RGB32, false, 100),
        saved("argb-lossless.webp", "webp", QImage::Format_ARGB32, true, 100),
        saved("rgb.ppm", "ppm", QImage::Format_RGB32),
        saved("grey.pgm", "pgm", QImage::Format_Grayscale8),
        saved("mono.pbm", "pbm", QImage::Format_Mono),
        saved("mono.xbm", "xbm", QImage::Format_Mono),
        saved("palette.xpm", "xpm", QImage::Format_Indexed8),
        saved("mono.wbmp", "wbmp", QImage::Format_Mono),
        {"palette.gif", [](const fs::path& path, QSize size) { return writeGif(path, size.width(), size.height()); }},
        {"palette-alpha.gif",
         [](const fs::path& path, QSize size) { return writeGif(path, size.width(), size.height(), {true}); }},
        {"palette-restored.gif",
         [](const fs::path& path, QSize size) { return writeGif(path, size.width(), size.height(), {false, 3}); }},
        {"rgb.tga", [](const fs::path& path, QSize size) { return writeTga(path, size.width(), size.height(), 24); }},
        {"argb.tga", [](const fs::path& path, QSize size) { return writeTga(path, size.width(), size.height(), 32); }},
        // Icons are 256 pixels at most, and read premultiplied.
        {"argb.ico", [](const fs::path& path, QSize size) {
             return translucent(std::min(size.width(), 256), std::min(size.height(), 256))
                 .save(QString::fromStdString(path.string()), "ico");
         }},
    };
}

// The reading with its budget and time lowered for a test.
pictureimport::ReadingLimits lowered(std::uint64_t megabytes, std::chrono::milliseconds time = pictureimport::kReadingTime)
{
    return {megabytes * 1'000'000, time, {}};
}

class PictureImportTest : public dialogtest::DialogWindowTest {
protected:
    PictureImportTest() : DialogWindowTest("picture-import") {}
};

TEST_F(PictureImportTest, ImageDialogIsQtsOwnWithItsFilters)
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

TEST_F(PictureImportTest, SmallPictureBecomesAHeightField)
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

TEST_F(PictureImportTest, PicturesAreReducedAndThinOnesStayFinite)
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
        ASSERT_EQ(mesh.vertices.size(), c.vertices);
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
TEST_F(PictureImportTest, OnePixelPictureIsOneVertexThatSmoothingHalves)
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

TEST_F(PictureImportTest, UnreadableFileWarnsAndChangesNothing)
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

// Pictures that the reader can hold whole reduce exactly as they always did,
// pixel for pixel, whatever their size, shape and format.
TEST_F(PictureImportTest, ReductionMatchesAScaleOfTheWholePicture)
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
TEST_F(PictureImportTest, PictureBeyondTheAllocationLimitImports)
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
TEST_F(PictureImportTest, EveryFormatAndDepthReducesAsBefore)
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
TEST_F(PictureImportTest, LargePicturesImportAsTheWholePictureReduces)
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
TEST_F(PictureImportTest, PictureClaimingMoreThanTheBudgetIsRefusedFromItsHeader)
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
        {"deep.png", 23000, 16, 6, "23000 × 23000"},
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


// Every decoded format and depth, at sizes reduced and not, thin and square:
// the reduced picture is byte for byte the one the whole picture, made
// RGB888 and scaled smoothly, gives.
TEST_F(PictureImportTest, ReducedPictureIsTheWholePictureScaledInEveryFormat)
{
    for (const QSize size : {QSize(317, 211), QSize(90, 120), QSize(1000, 3), QSize(203, 1999), QSize(201, 200)}) {
        for (const PictureKind& kind : everyKind()) {
            const std::string file = std::to_string(size.width()) + "x" + std::to_string(size.height()) + "-" + kind.file;
            SCOPED_TRACE(file);
            ASSERT_TRUE(kind.write(dir / file, size));
            const QImage expected = scaledWholeUnlimited(pathOf(file));
            ASSERT_FALSE(expected.isNull());
            const pictureimport::Picture picture = pictureimport::reducedPicture(pathOf(file));
            ASSERT_FALSE(picture.image.isNull()) << picture.reason.toStdString();
            EXPECT_TRUE(sameBytes(picture.image, expected));
            fs::remove(dir / file);
        }
    }
}

// A name that leads to no regular file, even through a link, is refused at
// once with what it is, instead of a read that waits for good; the window
// keeps its mesh and still imports afterwards.
TEST_F(PictureImportTest, WhatIsNotARegularFileWarnsAtOnce)
{
    showSomeMesh();
    const Mesh before = viewport->mesh;
    const QString titleBefore = window->windowTitle();

    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "held.png").c_str(), 0600), 0);
    // A writer that opened the pipe and sends nothing.
    std::atomic<int> writer = ::open((dir / "held.png").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    fs::create_directories(dir / "folder.png");
    fs::create_symlink(dir / "pipe.png", dir / "link-to-pipe.png");
    // Socket names are short: the socket lives in a folder of its own under /tmp.
    const fs::path socketDir = fs::temp_directory_path() / ("ovolan-picture-" + std::to_string(::getpid()));
    fs::create_directories(socketDir);
    const fs::path socketPath = socketDir / "socket.png";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const auto system = [](int error) { return QString::fromStdString(std::generic_category().message(error)); };
    struct Case {
        QString path;
        QString reason;
        // false: the dialog itself turns the name down, or opens the folder;
        // read directly, as when the name changes after the dialog closed.
        bool dialog;
    };
    const Case cases[] = {
        {pathOf("pipe.png"), QStringLiteral("It is a named pipe, not a picture file."), true},
        {pathOf("held.png"), QStringLiteral("It is a named pipe, not a picture file."), true},
        {pathOf("link-to-pipe.png"), QStringLiteral("It is a named pipe, not a picture file."), true},
        {QString::fromStdString(socketPath.string()), QStringLiteral("It is a socket, not a picture file."), true},
        {QStringLiteral("/dev/zero"), QStringLiteral("It is a device, not a picture file."), true},
        {QStringLiteral("/dev/null"), QStringLiteral("It is a device, not a picture file."), true},
        {pathOf("missing.png"), system(ENOENT), false},
        {pathOf("folder.png"), QStringLiteral("It is a folder, not a picture file."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (!c.dialog) {
            const pictureimport::Picture picture = pictureimport::reducedPicture(c.path);
            EXPECT_TRUE(picture.image.isNull());
            EXPECT_EQ(picture.reason, c.reason);
            continue;
        }
        // Should the import wait on a pipe after all, a writer comes and goes
        // so that the test fails instead of hanging.
        std::atomic<bool> done{false}, rescued{false};
        std::thread rescue([&] {
            for (int waited = 0; waited < 20000 && !done; waited += 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (done)
                return;
            rescued = true;
            for (const char* pipe : {"pipe.png", "held.png"}) {
                const int fd = ::open((dir / pipe).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            if (const int held = writer.exchange(-1); held >= 0)
                ::close(held);
        });
        const MessageSeen message = importPicture(c.path);
        done = true;
        rescue.join();
        EXPECT_FALSE(rescued);
        ASSERT_TRUE(message.shown);
        EXPECT_EQ(message.title, QStringLiteral("Error"));
        EXPECT_EQ(message.text, QStringLiteral("Failed to load image: ") + c.path);
        EXPECT_EQ(message.informativeText, c.reason);
        EXPECT_EQ(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(viewport->mesh.vertices.size(), before.vertices.size());
        EXPECT_EQ(viewport->mesh.name, before.name);
        EXPECT_EQ(window->windowTitle(), titleBefore);
    }
    if (writer >= 0)
        ::close(writer);
    ::close(listener);
    fs::remove_all(socketDir);

    // A link to a picture is followed, and the window imports as ever.
    ASSERT_TRUE(patterned(300, 150).save(pathOf("photo.png"), "png"));
    fs::create_symlink(dir / "photo.png", dir / "link.png");
    const MessageSeen message = importPicture(pathOf("link.png"));
    EXPECT_FALSE(message.shown) << message.informativeText.toStdString();
    EXPECT_EQ(differingColours(viewport->mesh, scaledWhole(pathOf("photo.png"))), 0);
    EXPECT_EQ(viewport->mesh.name, "Mesh from link.png");
}

// Under a megabyte of 1-bit grey that claims 23000 × 23000 pixels, which
// take 2.1 GB as RGB32: they import within the budget, the window holding
// little of them. The picture is a checker of 10 × 10 squares; it reduces to
// 199 × 199 pixels, as the scale in floats truncates.
TEST_F(PictureImportTest, HugeOneBitPictureKeepsWithinTheBudget)
{
    const int side = 23000, cell = 2300;
    std::string rows[2];
    for (int parity = 0; parity < 2; ++parity) {
        rows[parity].assign(static_cast<std::size_t>(side / 8), '\0');
        for (int x = 0; x < side; ++x) {
            if ((x / cell + parity) % 2 == 1)
                rows[parity][static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        }
    }
    ASSERT_TRUE(writePngByRows(
        dir / "huge.png", side, side, [&](int y) -> const std::string& { return rows[(y / cell) % 2]; }, 1, 0));
    EXPECT_LT(fs::file_size(dir / "huge.png"), 1u << 20);

    std::uint64_t peak = 0;
    MessageSeen message;
    {
        const PeakMeter meter;
        message = importPicture(pathOf("huge.png"));
        peak = meter.peak();
    }
    if (PeakMeter::available()) {
        EXPECT_LT(peak, 64u << 20) << "the window held the picture";
    }
    ASSERT_FALSE(message.shown) << message.informativeText.toStdString();
    const Mesh& mesh = viewport->mesh;
    const int n = 199;
    ASSERT_EQ(mesh.vertices.size(), std::size_t{n} * n);
    EXPECT_EQ(mesh.name, "Mesh from huge.png");
    // The square under a reduced pixel, or -1 where the pixel's span, with a
    // pixel's blur to either side, crosses an edge.
    const auto square = [&](int k) {
        const int first = (k * side / n - 2) / cell;
        const int last = ((k + 1) * side / n + 2) / cell;
        return first == last ? first : -1;
    };
    std::size_t checked = 0, wrong = 0;
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < n; ++k) {
            if (square(j) < 0 || square(k) < 0)
                continue;
            const float white = (square(k) + square(j)) % 2 == 1 ? 0.5f : 0.0f;
            ++checked;
            wrong += std::abs(mesh.vertices[static_cast<std::size_t>(j) * n + k].position.y - white) > 0.01f;
        }
    }
    EXPECT_GT(checked, std::size_t{n} * n / 2);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovolan • Parametric Modeler - Vertices: 39601, Triangles: 78408"));
}

// Pictures that do not fit a lowered budget, 8-bit grey whose decoded pixels
// take 144 MB and 1-bit grey whose 32-bit form takes 256 MB, are turned
// down with that reason, their reader held to the budget; with the whole
// budget they import.
TEST_F(PictureImportTest, RefusedMemoryIsTheReason)
{
    const std::string grey8(12000, '\x5a');
    const std::string grey1(1000, '\x5a');
    ASSERT_TRUE(writePngByRows(dir / "grey8.png", 12000, 12000, [&](int) -> const std::string& { return grey8; }, 8, 0));
    ASSERT_TRUE(writePngByRows(dir / "grey1.png", 8000, 8000, [&](int) -> const std::string& { return grey1; }, 1, 0));
    for (const char* file : {"grey8.png", "grey1.png"}) {
        SCOPED_TRACE(file);
        const pictureimport::Picture whole = pictureimport::reducedPicture(pathOf(file));
        EXPECT_FALSE(whole.image.isNull()) << whole.reason.toStdString();

        const pictureimport::Picture held = pictureimport::reducedPicture(pathOf(file), lowered(200));
        EXPECT_TRUE(held.image.isNull());
        const QString side = QString::fromLatin1(file == std::string("grey8.png") ? "12000" : "8000");
        EXPECT_EQ(held.reason, QStringLiteral("The picture is %1 × %1 pixels: reading it needs more than the 0.2 GB "
                                              "this window can hold safely.")
                                   .arg(side));
        EXPECT_GT(held.readerPeakBytes, 0u);
        EXPECT_LE(held.readerPeakBytes, 200'000'000u);
    }
}

// ---- held by the system ----------------------------------------------------

// A few hundred bytes of JPEG whose frame claims a large picture, decoded
// through libjpeg's coefficients for the whole of it: their pixels alone
// would fit, the coefficients beside them do not, and they are turned down
// with their size the moment the reader asks for them.
TEST_F(PictureImportTest, MultiScanJpegClaimingMoreThanTheBudgetIsTurnedDown)
{
    using J = JpegLayout;
    struct Case {
        const char* file;
        int side;
        JpegLayout layout;
    };
    const Case cases[] = {
        {"progressive-30000.jpg", 30000, {J::Colour, 1, 1, J::Progressive}},
        {"scans-30000.jpg", 30000, {J::Colour, 1, 1, J::ComponentByComponent}},
        {"progressive-420-28000.jpg", 28000, {J::Colour, 2, 2, J::Progressive}},
        {"progressive-25000.jpg", 25000, {J::Colour, 1, 1, J::Progressive}},
        {"progressive-cmyk-20000.jpg", 20000, {J::Cmyk, 1, 1, J::Progressive}},
    };
    showSomeMesh();
    const Mesh before = viewport->mesh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(writeJpegClaiming(dir / c.file, c.side, c.side, c.layout));
        EXPECT_LT(fs::file_size(dir / c.file), 1024u);
        std::uint64_t peak = 0;
        MessageSeen message;
        {
            const PeakMeter meter;
            message = importPicture(pathOf(c.file));
            peak = meter.peak();
        }
        ASSERT_TRUE(message.shown);
        EXPECT_EQ(message.title, QStringLiteral("Error"));
        EXPECT_EQ(message.informativeText,
                  QStringLiteral("The picture is %1 × %1 pixels: reading it needs more than the 4 GB this window can "
                                 "hold safely.")
                      .arg(c.side));
        if (PeakMeter::available()) {
            EXPECT_LT(peak, 64u << 20) << "the window held the picture";
        }
            EXPECT_EQ(viewport->mesh.vertices.size(), before.vertices.size());
        EXPECT_EQ(viewport->mesh.name, before.name);
    }
}

// Pictures whose readers hold, or take, far more than the pictures, in ways
// no header tells: a progressive JPEG with a million fill bytes before its
// frame, one with 30000 empty scans, TIFFs in one PixarLog or LZMA strip, an
// animation, a header that claims more than the budget. Each is turned down
// with the reason that held, or imports, the same pixels as the whole
// picture scaled; no reader held more than its budget.
TEST_F(PictureImportTest, WhatReadersHoldIsHeldToTheBudgetAndTheTime)
{
    using J = JpegLayout;
    enum Outcome { Imports, NeedsMore, TooLong, Oversized };
    struct Case {
        const char* file;
        std::function<bool(const fs::path&)> write;
        std::uint64_t megabytes;
        Outcome outcome;
        std::chrono::milliseconds time = pictureimport::kReadingTime;
    };
    const auto filled = [](const fs::path& path) {
        return writeJpegByRows(path, 6000, 6000, {J::Colour, 1, 1, J::Progressive}, noiseRows(6000 * 3)) &&
               picturefiles::insertFillBeforeFrame(path, 1'000'000);
    };
    const auto scans = [](const fs::path& path) {
        return writeJpegByRows(path, 3000, 3000, {J::Grey, 1, 1, J::Progressive}, noiseRows(3000)) &&
               picturefiles::appendEmptyScans(path, 30'000);
    };
    // Rows of a gradient, which the slower codecs compress quickly.
    const auto oneStrip = [](int side, int compression) {
        return [=](const fs::path& path) {
            std::string row(static_cast<std::size_t>(side) * 3, '\0');
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = static_cast<char>(i * 255 / row.size());
            return writeTiffByRows(path, side, side, {3, 8, 0, 0, compression}, [&](int) -> const std::string& { return row; });
        };
    };
    const auto animated = [](const fs::path& path) {
        QImage frame(6000, 6000, QImage::Format_RGB32);
        frame.fill(qRgb(40, 120, 200));
        QImage second = frame.copy();
        second.fill(qRgb(200, 60, 10));
        return picturefiles::writeAnimatedWebp(path, {frame, second});
    };
    const auto claiming = [](const fs::path& path) {
        const std::string row(10000 * 6, '\x40');
        return writePngByRows(path, 10000, 10000, [&](int) -> const std::string& { return row; }, 16, 2, 16);
    };
    const Case cases[] = {
        {"filled.jpg", filled, 300, NeedsMore},
        {"filled.jpg", filled, meshsize::kBudgetBytes / 1'000'000, Imports},
        {"scans.jpg", scans, 300, TooLong, std::chrono::milliseconds(2000)},
        {"pixarlog.tiff", oneStrip(6000, COMPRESSION_PIXARLOG), 300, NeedsMore},
        {"pixarlog.tiff", oneStrip(6000, COMPRESSION_PIXARLOG), 1000, Imports},
        {"lzma.tiff", oneStrip(4000, COMPRESSION_LZMA), 400, Imports},
        {"animated.webp", animated, meshsize::kBudgetBytes / 1'000'000, Imports},
        {"claiming.png", claiming, 300, Oversized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.megabytes) + " MB");
        if (!fs::exists(dir / c.file)) {
            ASSERT_TRUE(c.write(dir / c.file));
        }
        const QString path = pathOf(c.file);
        const pictureimport::Picture picture = pictureimport::reducedPicture(path, lowered(c.megabytes, c.time));

        const QString budget = QString::number(static_cast<double>(c.megabytes) / 1000.0, 'g', 3);
        const QSize size = QImageReader(path).size();
        switch (c.outcome) {
        case Imports:
            ASSERT_FALSE(picture.image.isNull()) << picture.reason.toStdString();
            EXPECT_TRUE(sameBytes(picture.image, scaledWholeUnlimited(path)));
            break;
        case NeedsMore:
            EXPECT_EQ(picture.reason, QStringLiteral("The picture is %1 × %2 pixels: reading it needs more than the %3 GB "
                                                     "this window can hold safely.")
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(budget));
            break;
        case TooLong:
            EXPECT_EQ(picture.reason, QStringLiteral("Reading the picture took longer than the 2 s it may take, and was "
                                                     "stopped."));
            break;
        case Oversized:
            EXPECT_EQ(picture.reason, QStringLiteral("The picture is 10000 × 10000 pixels: its pixels alone would take "
                                                     "about 0.8 GB, more than the 0.3 GB this window can hold safely."));
            break;
        }
        EXPECT_LE(picture.readerPeakBytes, c.megabytes * 1'000'000);
        if (c.outcome != TooLong) {
            EXPECT_GT(picture.readerPeakBytes, 0u) << "the reader says what it held";
        }
    }
}

// Pixels a reader leaves unset, of a BMP cut short and of a 16-bit TIFF in
// planes, which Qt's TIFF reader does not take apart, start black in a
// reader of its own: the same mesh on every run, whatever the memory held
// before. The allocator's leftovers are made to differ between the runs.
TEST_F(PictureImportTest, PixelsTheReaderLeavesUnsetAreBlack)
{
    const int w = 1000, h = 700;
    QImage picture = patterned(w, h);
    std::string row;
    const auto bgrRow = [&](int y) -> const std::string& {
        row.resize(static_cast<std::size_t>(w) * 3);
        for (int x = 0; x < w; ++x) {
            const uchar* rgb = picture.constScanLine(y) + 3 * x;
            row[3 * static_cast<std::size_t>(x)] = static_cast<char>(rgb[2]);
            row[3 * static_cast<std::size_t>(x) + 1] = static_cast<char>(rgb[1]);
            row[3 * static_cast<std::size_t>(x) + 2] = static_cast<char>(rgb[0]);
        }
        return row;
    };
    // Kept: the bottom 350 rows, which the file stores first, and a part of the next.
    ASSERT_TRUE(writeBmpByRows(dir / "whole.bmp", w, h, bgrRow));
    const std::size_t rowBytes = (3 * w + 3) & ~3;
    ASSERT_TRUE(picturefiles::writeBytes(dir / "cut.bmp", picturefiles::fileBytes(dir / "whole.bmp").substr(0, 54 + 350 * rowBytes + 1234)));
    QImage expected = QImage(pathOf("whole.bmp")).convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < h - 350; ++y)
        std::memset(expected.scanLine(y), 0, static_cast<std::size_t>(w) * 3);

    const auto rgb16 = [&](int y) -> const std::string& {
        row.clear();
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c)
                row.append(2, static_cast<char>(picture.constScanLine(y)[3 * x + c]));
        }
        return row;
    };
    TiffLayout planes{3, 16, 64, 0, COMPRESSION_NONE};
    planes.planar = true;
    ASSERT_TRUE(writeTiffByRows(dir / "planes.tiff", w, h, planes, rgb16));

    // The reader keeps none of the window's malloc settings: the reader's
    // own are set on the way in.
    const std::string reader = pictureimport::readerBesideProgram().toStdString();
    for (const char* file : {"cut.bmp", "planes.tiff"}) {
        SCOPED_TRACE(file);
        std::vector<QImage> runs;
        for (const char* perturb : {"170", "85"}) {
            pictureimport::ReadingLimits limits;
            limits.reader = QByteArray::fromStdString(
                readerScript(dir / ("perturbed-" + std::string(perturb)),
                             "MALLOC_PERTURB_=" + std::string(perturb) + " exec '" + reader + "' \"$@\"")
                    .string());
            runs.push_back(pictureimport::reducedPicture(pathOf(file), limits).image);
            ASSERT_FALSE(runs.back().isNull());
        }
        EXPECT_TRUE(sameBytes(runs[0], runs[1]));
        if (file == std::string("cut.bmp")) {
            EXPECT_TRUE(sameBytes(runs[0], scaledWhole(expected)));
        }
    }
}

// A reader that crashes, is stopped by the system, fails, says what is no
// picture, says too much or takes its time, prints what is no record, or is
// not there at all: each is said to have done so, and the window goes on.
TEST_F(PictureImportTest, ReaderThatFailsIsSaidToHave)
{
    ASSERT_TRUE(patterned(30, 20).save(pathOf("photo.png"), "png"));
    std::ofstream(dir / "not-a-program") << "#!/bin/sh\n";
    std::ofstream(dir / "not-a-program-at-all") << "Not a program, though it may be run.\n";
    fs::permissions(dir / "not-a-program-at-all", fs::perms::owner_all);
    struct Case {
        const char* name;
        std::string body;
        QString reason;
    };
    const Case cases[] = {
        {"crashes", "kill -SEGV $$", QStringLiteral("The picture's reader failed: Segmentation fault.")},
        {"aborts", "kill -ABRT $$", QStringLiteral("The picture's reader failed: Aborted.")},
        {"fails", "exit 3", QStringLiteral("The picture's reader failed with exit status 3.")},
        {"killed", "kill -KILL $$",
         QStringLiteral("The system stopped the picture's reader, most likely because memory ran short.")},
        {"babbles", "printf 'Zzz' >&3", QStringLiteral("The picture's reader gave no picture.")},
        {"cuts-short", "printf 'P' >&3", QStringLiteral("The picture's reader gave no picture.")},
        // A reason's record claiming 100 bytes, of which 11 came.
        {"cuts-a-reason-short", "printf 'E\\144\\000\\000\\000Unsupported' >&3; exit 1",
         QStringLiteral("The picture's reader failed with exit status 1.")},
        {"says-too-much", "yes >&3", QStringLiteral("The picture's reader gave no picture.")},
        {"prints", "echo 'P  hello'; echo 'more' >&2", QStringLiteral("The picture's reader gave no picture.")},
        {"sleeps", "exec sleep 30", QStringLiteral("Reading the picture took longer than the 1 s it may take, and was stopped.")},
        // %1: the reader's path.
        {"not-a-program", {}, QStringLiteral("The picture's reader could not be started: %1: Permission denied.")},
        {"not-a-program-at-all", {}, QStringLiteral("The picture's reader could not be started: %1: Exec format error.")},
        {"missing", {}, QStringLiteral("The picture's reader could not be started: %1: No such file or directory.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = c.body.empty() ? dir / c.name : readerScript(dir / c.name, c.body);
        pictureimport::ReadingLimits limits = lowered(300, std::chrono::milliseconds(1000));
        limits.reader = QByteArray::fromStdString(program.string());
        const pictureimport::Picture picture = pictureimport::reducedPicture(pathOf("photo.png"), limits);
        EXPECT_TRUE(picture.image.isNull());
        EXPECT_EQ(picture.reason, c.reason.contains(QLatin1String("%1")) ? c.reason.arg(QString::fromStdString(program.string()))
                                                                         : c.reason);
    }
    const MessageSeen message = importPicture(pathOf("photo.png"));
    EXPECT_FALSE(message.shown) << message.informativeText.toStdString();
    EXPECT_EQ(viewport->mesh.name, "Mesh from photo.png");
}


// The reader killed in the middle of a picture that takes long: the window
// says so, keeps its mesh, and imports the next picture.
TEST_F(PictureImportTest, ReaderKilledWhileReadingLeavesTheWindowGoingOn)
{
    ASSERT_TRUE(writeJpegByRows(dir / "slow.jpg", 3000, 3000, {JpegLayout::Grey, 1, 1, JpegLayout::Progressive}, noiseRows(3000)));
    ASSERT_TRUE(picturefiles::appendEmptyScans(dir / "slow.jpg", 30'000));
    showSomeMesh();
    const Mesh before = viewport->mesh;
    std::atomic<bool> done{false};
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        while (!done) {
            if (const pid_t reader = runningReader(); reader > 0) {
                killed = ::kill(reader, SIGSEGV) == 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const MessageSeen message = importPicture(pathOf("slow.jpg"));
    done = true;
    killer.join();
    ASSERT_TRUE(killed);
    ASSERT_TRUE(message.shown);
    EXPECT_EQ(message.text, QStringLiteral("Failed to load image: ") + pathOf("slow.jpg"));
    EXPECT_EQ(message.informativeText, QStringLiteral("The picture's reader failed: Segmentation fault."));
    EXPECT_EQ(viewport->mesh.name, before.name);
    EXPECT_EQ(viewport->mesh.vertices.size(), before.vertices.size());

    ASSERT_TRUE(patterned(300, 150).save(pathOf("next.png"), "png"));
    const MessageSeen next = importPicture(pathOf("next.png"));
    EXPECT_FALSE(next.shown) << next.informativeText.toStdString();
    EXPECT_EQ(differingColours(viewport->mesh, scaledWhole(pathOf("next.png"))), 0);
}

// A 16000² progressive photograph, which its reader decodes through 1.5 GB of
// coefficients beside its 1 GB of pixels, imports while the window itself
// holds little more than the mesh.
TEST_F(PictureImportTest, WindowHoldsLittleOfALargePicture)
{
    const int side = 16000;
    std::string row(static_cast<std::size_t>(side) * 3, '\0');
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<char>((i / 3 * 255 / side + 40 * (i % 3)) & 255);
    ASSERT_TRUE(writeJpegByRows(dir / "photo.jpg", side, side, {JpegLayout::Colour, 1, 1, JpegLayout::Progressive},
                                [&](int) -> const std::string& { return row; }));
    std::uint64_t peak = 0;
    MessageSeen message;
    {
        const PeakMeter meter;
        message = importPicture(pathOf("photo.jpg"));
        peak = meter.peak();
    }
    EXPECT_FALSE(message.shown) << message.informativeText.toStdString();
    EXPECT_EQ(viewport->mesh.vertices.size(), 200u * 200u);
    EXPECT_EQ(viewport->mesh.name, "Mesh from photo.jpg");
    if (PeakMeter::available()) {
        EXPECT_LT(peak, 1'000'000'000u);
    }
}

// A file cut short anywhere is read as far as it goes or refused for what it
// is; it is never said to need more memory than there is. Each cut has a
// reader of its own: every length through the magic numbers and the first
// fields of the header, and lengths spread over the rest, four at a time.
TEST_F(PictureImportTest, TruncatedPicturesAreNotSaidToLackMemory)
{
    std::vector<fs::path> cuts;
    for (const PictureKind& kind : everyKind()) {
        ASSERT_TRUE(kind.write(dir / kind.file, QSize(40, 30))) << kind.file;
        const std::string whole = picturefiles::fileBytes(dir / kind.file);
        std::set<std::size_t> lengths;
        for (std::size_t length = 1; length <= 16 && length < whole.size(); ++length)
            lengths.insert(length);
        for (std::size_t part = 1; whole.size() > 16 && part < 16; ++part)
            lengths.insert(16 + (whole.size() - 16) * part / 16);
        for (const std::size_t length : lengths) {
            cuts.push_back(dir / ("cut-" + std::to_string(length) + "-" + kind.file));
            ASSERT_TRUE(picturefiles::writeBytes(cuts.back(), whole.substr(0, length)));
        }
    }
    std::atomic<std::size_t> next{0};
    std::mutex heard;
    std::vector<std::string> needingMore;
    const auto readCuts = [&] {
        for (std::size_t i = next++; i < cuts.size(); i = next++) {
            const pictureimport::Picture picture = pictureimport::reducedPicture(QString::fromStdString(cuts[i].string()));
            if (picture.reason.contains(kNeedsMore)) {
                const std::lock_guard lock(heard);
                needingMore.push_back(cuts[i].filename().string() + ": " + picture.reason.toStdString());
            }
        }
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back(readCuts);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_GT(cuts.size(), everyKind().size() * 20);
    EXPECT_TRUE(needingMore.empty()) << ::testing::PrintToString(needingMore);
}

// The header of a 1-bit BMP of w × h pixels, with one row of pixels behind it.
bool writeBmpClaiming(const fs::path& path, int w, int h)
{
    const auto put = [](std::string& to, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to += static_cast<char>((v >> (8 * i)) & 0xFFu);
    };
    const uint32_t rowBytes = (static_cast<uint32_t>(w) + 31u) / 32u * 4u;
    std::string bmp = "BM";
    put(bmp, 62 + rowBytes, 4);
    put(bmp, 0, 4);
    put(bmp, 62, 4);
    put(bmp, 40, 4);
    put(bmp, static_cast<uint32_t>(w), 4);
    put(bmp, static_cast<uint32_t>(h), 4);
    put(bmp, 1, 2);
    put(bmp, 1, 2);
    put(bmp, 0, 4);
    put(bmp, 0, 4);
    put(bmp, 2835, 4);
    put(bmp, 2835, 4);
    put(bmp, 2, 4);
    put(bmp, 0, 4);
    put(bmp, 0, 4);
    put(bmp, 0x00FFFFFF, 4);
    bmp += std::string(rowBytes, '\x55');
    std::ofstream file(path, std::ios::binary);
    file << bmp;
    return static_cast<bool>(file);
}

// Qt's BMP and GIF readers take 16384 × 16384 pixels at most, in whatever
// shape, and give no reason of their own past that: the warning gives it.
TEST_F(PictureImportTest, PictureBeyondItsReadersPixelsSaysSo)
{
    struct Case {
        const char* file;
        int width, height;
        const char* reason;
    };
    const Case cases[] = {
        {"square.bmp", 17000, 17000, "The picture is 17000 × 17000 pixels: BMP pictures"},
        {"top-down.bmp", 17000, -17000, "The picture is 17000 × 17000 pixels: BMP pictures"},
        {"wide.bmp", 300000, 1000, "The picture is 300000 × 1000 pixels: BMP pictures"},
        {"square.gif", 16384, 16384, "The picture is 16384 × 16384 pixels: GIF pictures"},
        {"wide.gif", 60000, 5000, "The picture is 60000 × 5000 pixels: GIF pictures"},
    };
    showSomeMesh();
    const Mesh before = viewport->mesh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const bool bmp = fs::path(c.file).extension() == ".bmp";
        ASSERT_TRUE(bmp ? writeBmpClaiming(dir / c.file, c.width, c.height)
                        : writeGif(dir / c.file, c.width, c.height, {false, 0, 1000}));
        const MessageSeen message = importPicture(pathOf(c.file));
        ASSERT_TRUE(message.shown);
        EXPECT_EQ(message.text, QStringLiteral("Failed to load image: ") + pathOf(c.file));
        EXPECT_EQ(message.informativeText,
                  QString::fromUtf8(c.reason) +
                      QStringLiteral(" are read up to 268 million pixels, as many as 16384 × 16384."));
        EXPECT_EQ(viewport->mesh.name, before.name);
    }
    // Wider than 16384 but within the count of pixels, a BMP reads as ever.
    const std::string row(3 * 20000, '\x40');
    ASSERT_TRUE(writeBmpByRows(dir / "long.bmp", 20000, 40, [&](int) -> const std::string& { return row; }));
    const MessageSeen message = importPicture(pathOf("long.bmp"));
    EXPECT_FALSE(message.shown) << message.informativeText.toStdString();
    EXPECT_EQ(viewport->mesh.name, "Mesh from long.bmp");
}

// A figure past the budget reads as more than it, however little past it is.
TEST_F(PictureImportTest, FigurePastTheBudgetReadsAsMoreThanIt)
{
    struct Case {
        std::uint64_t bytes;
        const char* shown;
    };
    const Case cases[] = {
        {4'000'000'001, "4.01"}, {4'010'000'000, "4.01"}, {4'014'000'000, "4.02"},
        {4'049'000'000, "4.05"}, {4'060'000'000, "4.1"},  {9'000'000'000, "9.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meshbudget::gigabytes(c.bytes), QString::fromUtf8(c.shown)) << c.bytes;

    // 16-bit RGBA whose pixels alone are just past the budget.
    const int side = 22361;
    const std::string row(static_cast<std::size_t>(side) * 8, '\x7f');
    ASSERT_TRUE(writePngByRows(dir / "just-past.png", side, side, [&](int) -> const std::string& { return row; }, 16, 6, 16));
    const MessageSeen message = importPicture(pathOf("just-past.png"));
    ASSERT_TRUE(message.shown);
    EXPECT_EQ(message.informativeText, QStringLiteral("The picture is 22361 × 22361 pixels: its pixels alone would take "
                                                      "about 4.01 GB, more than the 4 GB this window can hold safely."));
}

// An icon's directory says 256 × 256 at most, but an entry may hold a PNG of
// any size, which the reader decodes as it is. The reader is held to the
// budget all the same: refused, not decoded to gigabytes.
TEST_F(PictureImportTest, IconHoldingALargerPictureIsHeldToTheBudget)
{
    const int side = 30000;
    const std::string row(static_cast<std::size_t>(side) * 4, '\x7f');
    ASSERT_TRUE(writePngByRows(dir / "inside.png", side, side, [&](int) -> const std::string& { return row; }, 8, 6, 16));
    std::string png;
    {
        std::ifstream in(dir / "inside.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    };
    // One entry: 0 × 0 stands for 256 × 256, 32 bits, its bytes after the directory.
    const std::string icon = std::string("\0\0\1\0\1\0", 6) + std::string("\0\0\0\0", 4) + le16(1) + le16(32) +
                             u32(static_cast<uint32_t>(png.size())) + u32(22) + png;
    std::ofstream(dir / "large.ico", std::ios::binary) << icon;
    ASSERT_EQ(QImageReader(pathOf("large.ico")).size(), QSize(256, 256));

    const pictureimport::Picture picture = pictureimport::reducedPicture(pathOf("large.ico"), lowered(256));
    EXPECT_TRUE(picture.image.isNull());
    EXPECT_EQ(picture.reason, QStringLiteral("The picture is 256 × 256 pixels: reading it needs more than the 0.256 GB "
                                             "this window can hold safely."));
    EXPECT_LE(picture.readerPeakBytes, 256'000'000u);
}

} // namespace
