// Reading a picture for "Mesh from Image", in time and memory, all in the
// same binary: the decode alone (the floor: the reader's own work, which
// nothing here can shorten); the whole picture decoded, made RGB888 and
// scaled smoothly, as it was read long ago; the same reduction in this
// process, as the window read until the reader had a process of its own;
// the window's reading through the reader; and the start of a reader for a
// picture of one pixel. Each reports the memory this process held at its
// peak, and the window's reading what the reader held. The pictures are
// made here once, under the temporary folder: photographs, grey bands and
// noise, in the kinds whose readers hold the most.
#include "app/PictureImport.h"
#include "app/reader/PictureReduction.h"
#include "tests/app/PictureFiles.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using picturefiles::JpegLayout;
using picturefiles::TiffLayout;

// Smooth light and colour over the frame with grain on top, as a photograph
// has: three bytes a pixel for a row of `side`.
std::function<const std::string&(int)> photoRows(int side)
{
    auto row = std::make_shared<std::string>(static_cast<std::size_t>(side) * 3, '\0');
    auto noise = std::make_shared<std::uint32_t>(1);
    return [=](int y) -> const std::string& {
        for (int x = 0; x < side; ++x) {
            *noise = *noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(*noise >> 28) - 8;
            (*row)[3 * static_cast<std::size_t>(x)] = static_cast<char>((x * 200 / side + 30 + grain) & 255);
            (*row)[3 * static_cast<std::size_t>(x) + 1] = static_cast<char>(((x + y) * 100 / side + 40 + grain) & 255);
            (*row)[3 * static_cast<std::size_t>(x) + 2] = static_cast<char>((y * 180 / side + 50 + grain) & 255);
        }
        return *row;
    };
}

QImage photo(int side)
{
    QImage image(side, side, QImage::Format_RGB888);
    const auto rows = photoRows(side);
    for (int y = 0; y < side; ++y)
        std::memcpy(image.scanLine(y), rows(y).data(), static_cast<std::size_t>(side) * 3);
    return image;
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

// Samples of `bytes` a row from the photograph's rows, widened to 16 bits or
// floats where the layout asks.
void writeTiff(const fs::path& path, int side, const TiffLayout& layout)
{
    const auto rows = photoRows(side);
    std::string row(static_cast<std::size_t>(side) * layout.samples * layout.bits / 8, '\0');
    picturefiles::writeTiffByRows(path, side, side, layout, [&](int y) -> const std::string& {
        const std::string& rgb = rows(y);
        for (std::size_t i = 0; i < rgb.size(); ++i) {
            const auto sample = static_cast<unsigned char>(rgb[i]);
            if (layout.floats) {
                const float value = static_cast<float>(sample) / 255.0f;
                std::memcpy(row.data() + 4 * i, &value, 4);
            } else if (layout.bits == 16) {
                row[2 * i] = static_cast<char>(sample);
                row[2 * i + 1] = static_cast<char>(sample);
            } else {
                row[i] = static_cast<char>(sample);
            }
        }
        return row;
    });
}

struct BenchPicture {
    const char* name;
    std::function<void(const fs::path&)> write;
};

// Strips of about 4 MB, as Qt writes them.
TiffLayout stripsOf4Mb(int side, int samples, int bits, bool floats = false)
{
    return {samples, bits, std::max(1, (4 << 20) / (side * samples * bits / 8)), 0, COMPRESSION_NONE, floats};
}

const BenchPicture kPictures[] = {
    {"photo-4000.png", [](const fs::path& p) { photo(4000).save(QString::fromStdString(p.string()), "png"); }},
    {"photo-4000.jpg", [](const fs::path& p) { photo(4000).save(QString::fromStdString(p.string()), "jpg", 90); }},
    {"photo-7000.jpg", [](const fs::path& p) { photo(7000).save(QString::fromStdString(p.string()), "jpg", 90); }},
    {"grey1-16000.png", [](const fs::path& p) { writeGrey(p, 16000, 1); }},
    {"grey8-16000.png", [](const fs::path& p) { writeGrey(p, 16000, 8); }},
    {"photo-progressive-444-16000.jpg",
     [](const fs::path& p) {
         picturefiles::writeJpegByRows(p, 16000, 16000, {JpegLayout::Colour, 1, 1, JpegLayout::Progressive}, photoRows(16000));
     }},
    {"photo-rgb8-18500.tiff", [](const fs::path& p) { writeTiff(p, 18500, stripsOf4Mb(18500, 3, 8)); }},
    {"photo-rgb16-13000.tiff", [](const fs::path& p) { writeTiff(p, 13000, stripsOf4Mb(13000, 3, 16)); }},
    {"photo-float-10000.tiff", [](const fs::path& p) { writeTiff(p, 10000, stripsOf4Mb(10000, 3, 32, true)); }},
    {"noise-14000.gif", [](const fs::path& p) { picturefiles::writeGif(p, 14000, 14000); }},
    {"photo-12000.webp", [](const fs::path& p) { photo(12000).save(QString::fromStdString(p.string()), "webp"); }},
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

// The most memory the process holds while `run` runs, above what it held
// before, from the kernel's high-water mark of resident memory. Pictures'
// pixels are written as they are decoded, so what they take is resident.
std::uint64_t statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoull(line.substr(std::strlen(field)));
    }
    return 0;
}

template <class Run>
std::uint64_t residentPeak(Run&& run)
{
    std::ofstream("/proc/self/clear_refs") << "5"; // the mark starts again from here
    const std::uint64_t before = statusKilobytes("VmRSS:");
    run();
    const std::uint64_t peak = statusKilobytes("VmHWM:");
    return peak > before ? (peak - before) * 1024 : 0;
}

// Times `read` on the picture and reports the peak of this process.
template <class Read>
void runReading(benchmark::State& state, Read&& read)
{
    const auto index = static_cast<int>(state.range(0));
    const QString path = pictureFile(index);
    state.SetLabel(kPictures[index].name);
    std::uint64_t peak = 0;
    for (auto _ : state)
        peak = std::max(peak, residentPeak([&] { benchmark::DoNotOptimize(read(path)); }));
    state.counters["peak_GB"] = static_cast<double>(peak) / 1e9;
}

void BM_PictureDecodeAlone(benchmark::State& state)
{
    runReading(state, picturefiles::decodedUnlimited);
}

void BM_PictureWholeThenScaled(benchmark::State& state)
{
    runReading(state, [](const QString& path) { return picturefiles::scaledWholeUnlimited(path); });
}

void BM_PictureReducedInProcess(benchmark::State& state)
{
    runReading(state, [](const QString& path) { return pictureimport::reduced(picturefiles::decodedUnlimited(path)); });
}

void BM_PictureImport(benchmark::State& state)
{
    const QString path = pictureFile(static_cast<int>(state.range(0)));
    // The reading is only worth timing while it gives the same bytes.
    if (!picturefiles::sameBytes(pictureimport::reducedPicture(path).image, picturefiles::scaledWholeUnlimited(path))) {
        state.SkipWithError("the reduced picture differs from the whole picture scaled");
        return;
    }
    std::uint64_t readerPeak = 0;
    runReading(state, [&](const QString& p) {
        pictureimport::Picture picture = pictureimport::reducedPicture(p);
        readerPeak = std::max(readerPeak, picture.readerPeakBytes);
        return picture.image;
    });
    state.counters["reader_peak_GB"] = static_cast<double>(readerPeak) / 1e9;
}

// What a reader costs before it reads anything: started, its libraries and
// Qt's readers loaded, one pixel read and handed back.
void BM_PictureReaderStart(benchmark::State& state)
{
    const fs::path path = fs::temp_directory_path() / "ovolan-picture-bench" / "one-pixel.png";
    fs::create_directories(path.parent_path());
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(qRgb(1, 2, 3));
    pixel.save(QString::fromStdString(path.string()), "png");
    const QString file = QString::fromStdString(path.string());
    for (auto _ : state)
        benchmark::DoNotOptimize(pictureimport::reducedPicture(file).image);
}

constexpr int kLast = static_cast<int>(std::size(kPictures)) - 1;

BENCHMARK(BM_PictureReaderStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureDecodeAlone)->DenseRange(0, kLast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PictureWholeThenScaled)->DenseRange(0, kLast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PictureReducedInProcess)->DenseRange(0, kLast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PictureImport)->DenseRange(0, kLast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
