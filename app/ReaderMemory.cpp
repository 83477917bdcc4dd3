// What Qt's picture readers hold besides the decoded picture, from the
// file's header. Each count follows what the reader and its library
// allocate: measured against them in the picture tests.
#include "app/ReaderMemory.h"

#include "algorithms/MeshSize.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace readermemory {

namespace {

using meshsize::saturatingAdd;
using meshsize::saturatingMul;

// Bytes of the file at an offset, read without moving the descriptor's own.
class FileBytes {
public:
    explicit FileBytes(int fd) : fd_(fd) {}

    // Reads up to `n` bytes at `offset` into `to`; fewer at the end of the file.
    std::size_t read(std::uint64_t offset, char* to, std::size_t n) const
    {
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd_, to + got, n - got, static_cast<off_t>(offset + got));
            if (r <= 0)
                break;
            got += static_cast<std::size_t>(r);
        }
        return got;
    }

    // `n` bytes at `offset`, fewer at the end of the file.
    std::string at(std::uint64_t offset, std::size_t n) const
    {
        std::string bytes(n, '\0');
        bytes.resize(read(offset, bytes.data(), n));
        return bytes;
    }

    std::uint64_t size() const
    {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    }

private:
    int fd_;
};

unsigned byteAt(const std::string& s, std::size_t i)
{
    return static_cast<unsigned char>(s[i]);
}

unsigned be16(const std::string& s, std::size_t i)
{
    return byteAt(s, i) << 8 | byteAt(s, i + 1);
}

std::uint32_t le32(const std::string& s, std::size_t i)
{
    return static_cast<std::uint32_t>(byteAt(s, i)) | static_cast<std::uint32_t>(byteAt(s, i + 1)) << 8 |
           static_cast<std::uint32_t>(byteAt(s, i + 2)) << 16 | static_cast<std::uint32_t>(byteAt(s, i + 3)) << 24;
}

std::uint64_t pixelsOf(const QSize& size)
{
    return saturatingMul(static_cast<std::uint64_t>(std::max(size.width(), 0)),
                         static_cast<std::uint64_t>(std::max(size.height(), 0)));
}

// ---- JPEG ------------------------------------------------------------------

// libjpeg keeps the coefficients of the whole picture, 64 of 2 bytes for
// every 8 × 8 block of every component at its own sampling, padded to whole
// MCUs, when the picture comes in more than one scan: progressive, or a
// first scan that holds only some of the components. It also keeps the
// comment, Exif and ICC segments, which Qt copies once more.
std::uint64_t jpegBytes(const FileBytes& file)
{
    if (file.at(0, 2) != "\xFF\xD8")
        return 0;
    struct Sampling {
        unsigned h, v;
    };
    std::vector<Sampling> components;
    std::uint64_t width = 0, height = 0;
    bool progressive = false;
    bool multiScan = false;
    std::uint64_t kept = 0;
    std::uint64_t at = 2;
    // Segments up to the first scan: the header is small, but a file may
    // pad it with any number of them.
    for (int segment = 0; segment < 1'000'000; ++segment) {
        const std::string marker = file.at(at, 4);
        if (marker.size() < 2 || byteAt(marker, 0) != 0xFF)
            return 0;
        const unsigned code = byteAt(marker, 1);
        if (code == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (marker.size() < 4)
            return 0;
        const unsigned length = be16(marker, 2);
        if (length < 2)
            return 0;
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            const std::string sof = file.at(at + 4, length - 2);
            if (sof.size() < 6 || sof.size() < 6 + 3 * std::size_t{byteAt(sof, 5)})
                return 0;
            height = be16(sof, 1);
            width = be16(sof, 3);
            components.clear();
            for (unsigned c = 0; c < byteAt(sof, 5); ++c) {
                const unsigned factors = byteAt(sof, 6 + 3 * c + 1);
                components.push_back({factors >> 4, factors & 15u});
            }
            progressive = code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE;
        } else if (code == 0xDA) {
            const std::string sos = file.at(at + 4, 1);
            if (sos.empty() || components.empty())
                return 0;
            multiScan = progressive || byteAt(sos, 0) < components.size();
            break;
        } else if (code == 0xFE || code == 0xE1 || code == 0xE2) {
            kept += length - 2;
        }
        at += 2 + length;
    }
    std::uint64_t bytes = saturatingMul(3, kept);
    if (!multiScan)
        return bytes;
    unsigned hMax = 1, vMax = 1;
    for (const Sampling& s : components) {
        if (s.h < 1 || s.h > 4 || s.v < 1 || s.v > 4)
            return bytes; // libjpeg refuses it
        hMax = std::max(hMax, s.h);
        vMax = std::max(vMax, s.v);
    }
    const auto ceilDiv = [](std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; };
    const auto roundUp = [&](std::uint64_t a, std::uint64_t b) { return ceilDiv(a, b) * b; };
    for (const Sampling& s : components) {
        const std::uint64_t blocksWide = roundUp(ceilDiv(width * s.h, hMax * 8), s.h);
        const std::uint64_t blocksHigh = roundUp(ceilDiv(height * s.v, vMax * 8), s.v);
        bytes = saturatingAdd(bytes, saturatingMul(blocksWide * blocksHigh, 64 * 2));
    }
    return bytes;
}

// ---- TIFF ------------------------------------------------------------------

// libtiff reads the directory through the descriptor at an offset of its own.
struct TiffSource {
    const FileBytes* file;
    std::uint64_t at = 0;
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t n)
{
    auto* source = static_cast<TiffSource*>(handle);
    const std::size_t got = source->file->read(source->at, static_cast<char*>(buffer), static_cast<std::size_t>(n));
    source->at += got;
    return static_cast<tmsize_t>(got);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TiffSource*>(handle);
    if (whence == SEEK_CUR)
        offset += source->at;
    else if (whence == SEEK_END)
        offset += source->file->size();
    source->at = offset;
    return offset;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->file->size();
}

int tiffMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

int tiffQuiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// libtiff reads a strip or tile of `bytes` into a buffer it grows as it
// goes, to 1 MiB, then 11, then 111, then the whole: the last growth may
// hold the buffer before it beside the new one.
std::uint64_t rawChunkBytes(std::uint64_t bytes)
{
    constexpr std::uint64_t kMiB = 1u << 20;
    std::uint64_t before = 0;
    for (const std::uint64_t step : {kMiB, 11 * kMiB, 111 * kMiB}) {
        if (bytes > step)
            before = step;
    }
    return saturatingAdd(bytes, before);
}

// Qt decodes 8-bit colour through libtiff's RGBA reading, which holds one
// decoded strip or tile (one per plane when the planes lie apart) beside the
// raw bytes of one; every other format it reads row by row or tile by tile
// into the picture, beside the raw bytes of a strip or a tile, and a tile.
// libtiff reads a strip or tile whole before it decodes it.
std::uint64_t tiffBytes(const FileBytes& file, QImage::Format format)
{
    TiffSource source{&file};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                   tiffMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr)
        return 0;
    const bool tiled = TIFFIsTiled(tiff) != 0;
    const std::uint32_t chunks = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::uint64_t raw = 0;
    for (std::uint32_t i = 0; i < chunks; ++i)
        raw = std::max(raw, TIFFGetStrileByteCount(tiff, i));
    const std::uint64_t chunk = tiled ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
    std::uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFClose(tiff);
    raw = rawChunkBytes(raw);
    const bool throughRgba =
        format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
    if (throughRgba)
        return saturatingAdd(raw, saturatingMul(chunk, planar == PLANARCONFIG_SEPARATE ? samples : 1));
    return saturatingAdd(raw, tiled ? chunk : 0);
}

// ---- WebP ------------------------------------------------------------------

// Qt reads the whole file into a byte array, whose room grows to a power of
// two, and libwebp decodes into the picture, with rows of its own. A
// lossless frame is first decoded whole into libwebp's own 32-bit pixels,
// with its transforms and code tables; an alpha plane takes a byte a pixel,
// and decoding it up to five more. An animation is composed on a canvas of
// its own.
std::uint64_t webpBytes(const FileBytes& file, const QSize& size)
{
    const std::uint64_t pixels = pixelsOf(size);
    const std::uint64_t fileBytes = file.size();
    const std::uint64_t read = fileBytes >= (std::uint64_t{1} << 62) ? fileBytes : std::bit_ceil(fileBytes + 32);
    if (file.at(0, 4) != "RIFF" || file.at(8, 4) != "WEBP")
        return read;
    bool lossless = false, alpha = false, animation = false;
    std::uint64_t at = 12;
    for (int chunk = 0; chunk < 64 && at + 8 <= fileBytes; ++chunk) {
        const std::string header = file.at(at, 9);
        if (header.size() < 8)
            break;
        const std::string fourcc = header.substr(0, 4);
        if (fourcc == "VP8X" && header.size() > 8)
            animation = (byteAt(header, 8) & 0x02) != 0;
        else if (fourcc == "ALPH")
            alpha = true;
        else if (fourcc == "VP8L")
            lossless = true;
        else if (fourcc == "ANMF" || fourcc == "ANIM")
            animation = true;
        if (fourcc == "VP8 " || fourcc == "VP8L" || fourcc == "ANMF")
            break; // the first frame's data: what the header tells ends here
        const std::uint64_t length = le32(header, 4);
        at += 8 + length + (length & 1);
    }
    std::uint64_t quarters = 0; // bytes a pixel, in quarters
    if (lossless)
        quarters += 18;
    if (alpha)
        quarters += 25;
    if (animation)
        quarters += 16;
    const std::uint64_t rows = saturatingMul(256, static_cast<std::uint64_t>(std::max(size.width(), 0)));
    return saturatingAdd(saturatingAdd(read, rows), saturatingMul(pixels, quarters) / 4);
}

// ---- GIF -------------------------------------------------------------------

// A first frame that is to be restored once shown keeps a copy of the area
// it covers, 32 bits a pixel: counted as the whole picture, which it covers
// at most.
std::uint64_t gifBytes(const FileBytes& file, const QSize& size)
{
    const std::string header = file.at(0, 13);
    if (header.size() < 13 || header.compare(0, 3, "GIF") != 0)
        return 0;
    std::uint64_t at = 13;
    if ((byteAt(header, 10) & 0x80) != 0)
        at += 3u << ((byteAt(header, 10) & 7) + 1);
    for (int block = 0; block < 1'000'000; ++block) {
        const std::string introducer = file.at(at, 2);
        if (introducer.size() < 2 || byteAt(introducer, 0) != 0x21)
            return 0; // the first image, the end, or a broken file
        at += 2;
        if (byteAt(introducer, 1) == 0xF9) {
            const std::string control = file.at(at, 2);
            if (control.size() == 2 && ((byteAt(control, 1) >> 2) & 7) == 3)
                return saturatingMul(pixelsOf(size), 4);
        }
        // Sub-blocks up to the empty one.
        for (std::string length = file.at(at, 1); !length.empty() && byteAt(length, 0) != 0; length = file.at(at, 1))
            at += 1 + byteAt(length, 0);
        ++at;
    }
    return 0;
}

} // namespace

std::uint64_t decoderBytes(int fd, const QByteArray& handler, const QSize& size, QImage::Format format)
{
    const FileBytes file(fd);
    if (handler == "jpeg")
        return jpegBytes(file);
    if (handler == "tiff")
        return tiffBytes(file, format);
    if (handler == "webp")
        return webpBytes(file, size);
    if (handler == "gif")
        return gifBytes(file, size);
    return 0;
}

QImage::Format untoldFormat(const QByteArray& handler)
{
    // These decode to 32 bits a pixel, with or without alpha.
    static const std::array<const char*, 6> kArgb = {"gif", "webp", "xpm", "icns", "mng", "ico"};
    for (const char* name : kArgb) {
        if (handler == name)
            return QImage::Format_ARGB32;
    }
    return QImage::Format_Invalid;
}

std::optional<QSize> bmpSize(int fd)
{
    const std::string header = FileBytes(fd).at(0, 26);
    if (header.size() < 26 || header.compare(0, 2, "BM") != 0)
        return std::nullopt;
    // An OS/2 header keeps its sides in 16 bits.
    if (le32(header, 14) == 12)
        return QSize(static_cast<std::int16_t>(byteAt(header, 18) | byteAt(header, 19) << 8),
                     static_cast<std::int16_t>(byteAt(header, 20) | byteAt(header, 21) << 8));
    return QSize(static_cast<std::int32_t>(le32(header, 18)), static_cast<std::int32_t>(le32(header, 22)));
}

} // namespace readermemory
