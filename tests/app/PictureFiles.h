#pragma once

// Pictures for the import's tests and benchmarks: files written row by row,
// too large to hold whole if need be, and the reduction as the window always
// made it, to compare against bit for bit.

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#define ZLIB_CONST
#include <zlib.h>

namespace picturefiles {

namespace fs = std::filesystem;

// The reduction as the window always made it: the whole picture decoded, then
// scaled to at most 200 pixels on its longer side.
inline QImage scaledWhole(const QImage& decoded)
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

inline QImage scaledWhole(const QString& path) { return scaledWhole(QImage(path)); }

// The same, as though the reader had no allocation limit.
inline QImage scaledWholeUnlimited(const QString& path)
{
    const int limit = QImageReader::allocationLimit(); // one limit for all readers
    QImageReader::setAllocationLimit(0);
    const QImage whole = QImageReader(path).read();
    QImageReader::setAllocationLimit(limit);
    return scaledWhole(whole);
}

// A PNG made row by row, for pictures too large to hold whole; `rowOf` gives
// each row's bytes. Only the first `rowsWritten` rows are stored when it is
// set: the header still claims all h. `chunks` (a palette, a transparency)
// go between the header and the pixels.
inline bool writePngByRows(const fs::path& path, int w, int h, const std::function<const std::string&(int)>& rowOf,
                           char bitDepth = 8, char colourType = 2, int rowsWritten = -1,
                           const std::vector<std::pair<const char*, std::string>>& chunks = {})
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
    for (const auto& [type, data] : chunks)
        chunk(type, data);
    chunk("IDAT", idat);
    chunk("IEND", {});
    std::ofstream file(path, std::ios::binary);
    file << png;
    return static_cast<bool>(file);
}

// A 24-bit BMP made row by row, bottom row first as the format keeps them;
// `rowOf` gives each row's pixels as blue, green, red.
inline bool writeBmpByRows(const fs::path& path, int w, int h, const std::function<const std::string&(int)>& rowOf)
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

} // namespace picturefiles
