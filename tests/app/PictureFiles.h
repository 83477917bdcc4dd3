#pragma once

// Pictures for the import's tests and benchmarks: files written row by row,
// too large to hold whole if need be, and the reduction as the window always
// made it, to compare against bit for bit; and scripts that stand in for
// the picture reader.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

#include <jpeglib.h>
#include <tiffio.h>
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

// The same pixels, byte for byte.
inline bool sameBytes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const auto rowBytes = static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    }
    return true;
}

// The decoded picture, as though the reader had no allocation limit.
inline QImage decodedUnlimited(const QString& path)
{
    const int limit = QImageReader::allocationLimit(); // one limit for all readers
    QImageReader::setAllocationLimit(0);
    QImage whole = QImageReader(path).read();
    QImageReader::setAllocationLimit(limit);
    return whole;
}

// The reduction, as though the reader had no allocation limit.
inline QImage scaledWholeUnlimited(const QString& path)
{
    return scaledWhole(decodedUnlimited(path));
}

// Gradients with a little noise, so that each scaled pixel depends on how its
// neighbours were weighed.
inline QImage patterned(int w, int h)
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

// Rows of noise over coarse steps, `bytes` long, the same for every run.
inline std::function<const std::string&(int)> noiseRows(std::size_t bytes)
{
    auto row = std::make_shared<std::string>(bytes, '\0');
    auto noise = std::make_shared<uint32_t>(5);
    return [row, noise](int y) -> const std::string& {
        for (std::size_t i = 0; i < row->size(); ++i) {
            *noise = *noise * 1664525u + 1013904223u;
            (*row)[i] = static_cast<char>(((i / 9 + static_cast<std::size_t>(y) / 3) & 0xF0) | (*noise >> 28));
        }
        return *row;
    };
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

inline std::string le16(int v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// How a GIF's one frame is kept: with a transparent colour or not, and how
// it is disposed of once shown (3: the area is restored to what was there).
struct GifFrame {
    bool transparent = false;
    int disposal = 0;
    long long pixelsWritten = -1; // all of them when negative
};

// An 8-bit GIF of noise, written as it is made; the codes stay 9 bits wide,
// the table cleared before it grows.
inline bool writeGif(const fs::path& path, int w, int h, const GifFrame& frame = {})
{
    std::ofstream file(path, std::ios::binary);
    file << "GIF89a" << le16(w) << le16(h) << "\xF7" << std::string(2, '\0');
    for (int i = 0; i < 256; ++i)
        file << static_cast<char>(i) << static_cast<char>(255 - i) << static_cast<char>(i * 7);
    if (frame.transparent || frame.disposal != 0)
        file << std::string("\x21\xF9\x04", 3) << static_cast<char>(frame.disposal << 2 | (frame.transparent ? 1 : 0))
             << std::string("\x00\x00\x05\x00", 4);
    file << ',' << le16(0) << le16(0) << le16(w) << le16(h) << '\0' << '\x08';
    std::string block;
    uint32_t pending = 0, noise = 99;
    int pendingBits = 0;
    const auto put = [&](uint32_t code) {
        pending |= code << pendingBits;
        for (pendingBits += 9; pendingBits >= 8; pendingBits -= 8, pending >>= 8) {
            block += static_cast<char>(pending & 0xFFu);
            if (block.size() == 255) {
                file << static_cast<char>(255) << block;
                block.clear();
            }
        }
    };
    put(256);
    const long long pixels = frame.pixelsWritten < 0 ? static_cast<long long>(w) * h : frame.pixelsWritten;
    for (long long i = 0; i < pixels; ++i) {
        if (i % 250 == 249)
            put(256);
        noise = noise * 1664525u + 1013904223u;
        put(noise >> 24);
    }
    put(257);
    if (pendingBits > 0)
        block += static_cast<char>(pending & 0xFFu);
    if (!block.empty())
        file << static_cast<char>(block.size()) << block;
    file << std::string(1, '\0') << ";";
    return static_cast<bool>(file);
}

// How a JPEG is laid out: its colour, how finely its first component is
// sampled against the others (2 × 2 is 4:2:0, 1 × 1 full resolution), and
// its scans: all components in one, each component in scans of its own, or
// progressive.
struct JpegLayout {
    enum Colour { Grey, Colour, Cmyk } colour = Colour;
    int hSampling = 2, vSampling = 2;
    enum Scans { Interleaved, ComponentByComponent, Progressive } scans = Interleaved;
};

// A JPEG made row by row; `rowOf` gives each row's samples (one, three as
// RGB or four as CMYK bytes a pixel).
inline bool writeJpegByRows(const fs::path& path, int w, int h, const JpegLayout& layout,
                            const std::function<const std::string&(int)>& rowOf)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = layout.colour == JpegLayout::Grey ? 1 : layout.colour == JpegLayout::Cmyk ? 4 : 3;
    info.in_color_space = layout.colour == JpegLayout::Grey ? JCS_GRAYSCALE : layout.colour == JpegLayout::Cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.comp_info[0].h_samp_factor = layout.hSampling;
    info.comp_info[0].v_samp_factor = layout.vSampling;
    for (int c = 1; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    std::vector<jpeg_scan_info> scans;
    if (layout.scans == JpegLayout::Progressive) {
        jpeg_simple_progression(&info);
    } else if (layout.scans == JpegLayout::ComponentByComponent) {
        for (int c = 0; c < info.num_components; ++c) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            scan.component_index[0] = c;
            scan.Se = 63;
            scans.push_back(scan);
        }
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<JSAMPLE*>(const_cast<char*>(rowOf(y).data()));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// A file's bytes, all of them.
inline std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A file of `bytes`, replacing what was there.
inline bool writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// Where a JPEG's frame header (its SOFn marker) starts: the segments after
// the start marker are walked up to it, over any fill bytes. npos when there
// is none.
inline std::size_t jpegFrameAt(const std::string& bytes)
{
    for (std::size_t at = 2; at + 9 < bytes.size();) {
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return at;
        at += 2 + ((static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]));
    }
    return std::string::npos;
}

// A few hundred bytes of JPEG whose frame header claims w × h pixels: a
// 16 × 16 picture of `layout` with its size rewritten. Its data ends long
// before the pixels it claims.
inline bool writeJpegClaiming(const fs::path& path, int w, int h, const JpegLayout& layout)
{
    const int channels = layout.colour == JpegLayout::Grey ? 1 : layout.colour == JpegLayout::Cmyk ? 4 : 3;
    const std::string row(static_cast<std::size_t>(16 * channels), '\x60');
    if (!writeJpegByRows(path, 16, 16, layout, [&](int) -> const std::string& { return row; }))
        return false;
    std::string bytes = fileBytes(path);
    const std::size_t at = jpegFrameAt(bytes);
    if (at == std::string::npos)
        return false;
    bytes[at + 5] = static_cast<char>(h >> 8);
    bytes[at + 6] = static_cast<char>(h & 0xFF);
    bytes[at + 7] = static_cast<char>(w >> 8);
    bytes[at + 8] = static_cast<char>(w & 0xFF);
    return writeBytes(path, bytes);
}

// The JPEG at `path` rewritten with `fill` bytes of 0xFF before its frame
// header: fill that may stand before any marker, so the pixels are the same.
inline bool insertFillBeforeFrame(const fs::path& path, std::size_t fill)
{
    std::string bytes = fileBytes(path);
    const std::size_t at = jpegFrameAt(bytes);
    if (at == std::string::npos)
        return false;
    bytes.insert(at, fill, '\xFF');
    return writeBytes(path, bytes);
}

// The progressive JPEG at `path` rewritten with `scans` more scans before its
// end, each with no data at all: a first AC scan of its first component
// through a table of one code, all zeros, that ends the block. The decoder
// still walks every block of the component in each, and the pixels stay.
inline bool appendEmptyScans(const fs::path& path, int scans)
{
    std::string bytes = fileBytes(path);
    const std::size_t frame = jpegFrameAt(bytes);
    const std::size_t end = bytes.rfind("\xFF\xD9");
    if (frame == std::string::npos || bytes[frame + 1] != '\xC2' || end == std::string::npos || end < frame)
        return false;
    // AC table 3: one code, a single 0 bit, for 0x00.
    const std::string table = std::string{'\xFF', '\xC4', '\x00', '\x14', '\x13', '\x01'} + std::string(15, '\0') + std::string(1, '\0');
    const std::string scan = std::string{'\xFF', '\xDA', '\x00', '\x08', '\x01', bytes[frame + 10], '\x03', '\x01', '\x3F', '\x00'};
    std::string added = table;
    for (int i = 0; i < scans; ++i)
        added += scan;
    bytes.insert(end, added);
    return writeBytes(path, bytes);
}

// How a TIFF is laid out: samples a pixel and their bits, strips of
// `rowsPerStrip` rows (0 for the whole picture in one) or square tiles of
// `tile` pixels, and its compression; the samples of a pixel side by side or
// each in a plane of its own.
struct TiffLayout {
    int samples = 3, bits = 8;
    int rowsPerStrip = 0;
    int tile = 0;
    int compression = COMPRESSION_NONE;
    bool floats = false;
    bool planar = false;
};

// One sample of each pixel of a row (or tile) of `samples` samples a pixel.
inline std::string samplePlane(const std::string& pixels, int samples, std::size_t sampleBytes, int sample)
{
    const std::size_t pixelBytes = static_cast<std::size_t>(samples) * sampleBytes;
    std::string plane(pixels.size() / pixelBytes * sampleBytes, '\0');
    for (std::size_t i = 0, from = static_cast<std::size_t>(sample) * sampleBytes; i < plane.size(); i += sampleBytes, from += pixelBytes)
        std::copy_n(pixels.data() + from, sampleBytes, plane.data() + i);
    return plane;
}

// A TIFF made row by row with libtiff; `rowOf` gives each row's samples, a
// pixel's side by side even when they are stored in planes (one plane after
// the other, then). Only the first `rowsWritten` rows of a striped one (of
// each plane) are stored when it is set: the directory still claims all h.
inline bool writeTiffByRows(const fs::path& path, int w, int h, const TiffLayout& layout,
                            const std::function<const std::string&(int)>& rowOf, int rowsWritten = -1)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(layout.samples));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(layout.bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, static_cast<uint16_t>(layout.floats ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(layout.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, static_cast<uint16_t>(layout.compression));
    if (layout.samples == 4 || layout.samples == 2) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(1), &extra);
    }
    bool ok = true;
    const std::size_t sampleBytes = static_cast<std::size_t>(layout.bits / 8);
    if (layout.tile > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<uint32_t>(layout.tile));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<uint32_t>(layout.tile));
        const std::size_t pixelBytes = static_cast<std::size_t>(layout.samples * layout.bits / 8);
        std::vector<std::string> band(static_cast<std::size_t>(layout.tile));
        std::string tile(static_cast<std::size_t>(layout.tile) * layout.tile * pixelBytes, '\0');
        for (int y0 = 0; y0 < h && ok; y0 += layout.tile) {
            for (int r = 0; r < layout.tile; ++r)
                band[static_cast<std::size_t>(r)] = y0 + r < h ? rowOf(y0 + r) : std::string();
            for (int x0 = 0; x0 < w && ok; x0 += layout.tile) {
                std::fill(tile.begin(), tile.end(), '\0');
                for (int r = 0; r < layout.tile && y0 + r < h; ++r) {
                    const std::string& row = band[static_cast<std::size_t>(r)];
                    const std::size_t from = static_cast<std::size_t>(x0) * pixelBytes;
                    const std::size_t bytes = std::min(static_cast<std::size_t>(layout.tile) * pixelBytes, row.size() - from);
                    std::copy_n(row.data() + from, bytes, tile.data() + static_cast<std::size_t>(r) * layout.tile * pixelBytes);
                }
                if (layout.planar) {
                    for (int s = 0; s < layout.samples && ok; ++s) {
                        std::string plane = samplePlane(tile, layout.samples, sampleBytes, s);
                        ok = TIFFWriteTile(tiff, plane.data(), static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), 0,
                                           static_cast<uint16_t>(s)) >= 0;
                    }
                } else {
                    ok = TIFFWriteTile(tiff, tile.data(), static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), 0, 0) >= 0;
                }
            }
        }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(layout.rowsPerStrip > 0 ? layout.rowsPerStrip : h));
        const int rows = rowsWritten < 0 ? h : rowsWritten;
        if (layout.planar) {
            // Plane by plane: libtiff takes the strips of separate planes in order.
            for (int s = 0; s < layout.samples && ok; ++s) {
                for (int y = 0; y < rows && ok; ++y) {
                    std::string plane = samplePlane(rowOf(y), layout.samples, sampleBytes, s);
                    ok = TIFFWriteScanline(tiff, plane.data(), static_cast<uint32_t>(y), static_cast<uint16_t>(s)) >= 0;
                }
            }
        } else {
            for (int y = 0; y < rows && ok; ++y)
                ok = TIFFWriteScanline(tiff, const_cast<char*>(rowOf(y).data()), static_cast<uint32_t>(y), 0) >= 0;
        }
    }
    TIFFClose(tiff);
    return ok;
}

// An animated WebP of `frames`, each put at the canvas's top left corner in
// place of what was there and shown for `durationMs`; the canvas is as large
// as the largest of them. Each frame holds the picture chunks of the still
// WebP that Qt writes of it.
inline bool writeAnimatedWebp(const fs::path& path, const std::vector<QImage>& frames, int durationMs = 100)
{
    const auto u24 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFFu), static_cast<char>((v >> 8) & 0xFFu), static_cast<char>((v >> 16) & 0xFFu)};
    };
    const auto u32 = [&](uint32_t v) { return u24(v) + static_cast<char>(v >> 24); };
    const auto chunk = [&](const char* type, const std::string& data) {
        return type + u32(static_cast<uint32_t>(data.size())) + data + (data.size() % 2 != 0 ? std::string(1, '\0') : std::string());
    };
    if (frames.empty())
        return false;
    int width = 0, height = 0;
    bool alpha = false;
    std::string body;
    for (const QImage& frame : frames) {
        QByteArray still;
        QBuffer buffer(&still);
        if (frame.isNull() || !buffer.open(QIODevice::WriteOnly) || !frame.save(&buffer, "webp"))
            return false;
        const std::string bytes = still.toStdString();
        std::string pictures; // the still's ALPH, VP8 or VP8L chunks, as they stand
        for (std::size_t at = 12; at + 8 <= bytes.size();) {
            const std::size_t size = static_cast<unsigned char>(bytes[at + 4]) | static_cast<unsigned char>(bytes[at + 5]) << 8
                                   | static_cast<unsigned char>(bytes[at + 6]) << 16 | static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 7])) << 24;
            const std::string type = bytes.substr(at, 4);
            const std::size_t next = at + 8 + size + size % 2;
            if (type == "ALPH" || type == "VP8 " || type == "VP8L")
                pictures += bytes.substr(at, next - at);
            at = next;
        }
        if (pictures.empty())
            return false;
        width = std::max(width, frame.width());
        height = std::max(height, frame.height());
        alpha = alpha || frame.hasAlphaChannel();
        // Not blended with what is under it (flags 0x02).
        body += chunk("ANMF", u24(0) + u24(0) + u24(static_cast<uint32_t>(frame.width() - 1))
                                  + u24(static_cast<uint32_t>(frame.height() - 1)) + u24(static_cast<uint32_t>(durationMs)) + '\x02'
                                  + pictures);
    }
    const std::string canvas = std::string(1, static_cast<char>(alpha ? 0x12 : 0x02)) + std::string(3, '\0')
                             + u24(static_cast<uint32_t>(width - 1)) + u24(static_cast<uint32_t>(height - 1));
    body = "WEBP" + chunk("VP8X", canvas) + chunk("ANIM", std::string(4, '\0') + std::string(2, '\0')) + body;
    return writeBytes(path, "RIFF" + u32(static_cast<uint32_t>(body.size())) + body);
}

// ---- readers standing in for the picture reader -------------------------

// A script in the place of the reader, made executable.
inline fs::path readerScript(const fs::path& path, const std::string& body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The parent of process `pid`; -1 when it cannot be read. With its name when
// `name` is given: cut to 15 characters.
inline pid_t parentOf(const std::string& pid, std::string* name = nullptr)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ppid ...
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size())
        return -1;
    if (name != nullptr)
        *name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

// The reader of this process, once it runs the reader's program; -1 while
// there is none. The window starts it through a child of its own.
inline pid_t runningReader()
{
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string name;
        const pid_t parent = parentOf(pid, &name);
        if (name.rfind("ovolan-picture-", 0) != 0 || parent <= 0)
            continue;
        if (parent == ::getpid() || parentOf(std::to_string(parent)) == ::getpid())
            return static_cast<pid_t>(std::stol(pid));
    }
    return -1;
}

} // namespace picturefiles
