// Reading a large picture for "Mesh from Image": the window's reading against
// the whole picture decoded, made RGB888 and scaled smoothly, as it was read
// before, in the same binary. The pictures are made here once: a photo-like
// 7000² JPEG and 16000² grey PNGs of 1 and 8 bits. Most of the time goes to
// the first touch of fresh pages, so the bytes held decide it.
#include "app/PictureImport.h"
#include "tests/app/PictureFiles.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Smooth light and colour over the frame with grain on top, as a photograph has.
void writePhoto(const fs::path& path, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    std::uint32_t noise = 1;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            const int r = (x * 200 / side + 30 + grain) & 255;
            const int g = ((x + y) * 100 / side + 40 + grain) & 255;
            const int b = (y * 180 / side + 50 + grain) & 255;
            row[x] = qRgb(r, g, b);
        }
    }
    image.save(QString::fromStdString(path.string()), "jpg", 90);
}

// Grey bands with a fine texture, `bits` deep.
void writeGrey(const fs::path& path, int side, int bits)
{
    std::string row(static_cast<std::size_t>((side * bits + 7) / 8), '\0');
    picturefiles::writePngByRows(
        path, side, side,
        [&](int y) -> const std::string& {
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = static_cast<char>(((i * 8 / static_cast<std::size_t>(bits)) / 500 * 37 + y / 700 * 91 + ((i ^ y) & 15)) & 255);
            return row;
        },
        static_cast<char>(bits), 0);
}

struct BenchPicture {
    const char* name;
    void (*write)(const fs::path&);
};

const BenchPicture kPictures[] = {
    {"photo-7000.jpg", [](const fs::path& p) { writePhoto(p, 7000); }},
    {"grey1-16000.png", [](const fs::path& p) { writeGrey(p, 16000, 1); }},
    {"grey8-16000.png", [](const fs::path& p) { writeGrey(p, 16000, 8); }},
};

// The picture's file, made on first use.
QString pictureFile(int index)
{
    const fs::path dir = fs::temp_directory_path() / "ovolan-picture-bench";
    const fs::path path = dir / kPictures[index].name;
    if (!fs::exists(path)) {
        fs::create_directories(dir);
        kPictures[index].write(path);
    }
    return QString::fromStdString(path.string());
}

bool sameBytes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.width()) * 3) != 0)
            return false;
    }
    return true;
}

void BM_PictureWholeThenScaled(benchmark::State& state)
{
    const QString path = pictureFile(static_cast<int>(state.range(0)));
    state.SetLabel(kPictures[state.range(0)].name);
    for (auto _ : state)
        benchmark::DoNotOptimize(picturefiles::scaledWholeUnlimited(path));
}

void BM_PictureImport(benchmark::State& state)
{
    const QString path = pictureFile(static_cast<int>(state.range(0)));
    state.SetLabel(kPictures[state.range(0)].name);
    // The faster reading is only worth timing while it gives the same bytes.
    if (!sameBytes(pictureimport::reducedPicture(path).image, picturefiles::scaledWholeUnlimited(path))) {
        state.SkipWithError("the reduced picture differs from the whole picture scaled");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pictureimport::reducedPicture(path));
}

BENCHMARK(BM_PictureWholeThenScaled)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PictureImport)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
