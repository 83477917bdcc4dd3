// Reading a picture for "Mesh from Image".
#include "app/PictureImport.h"

#include "app/MeshBudget.h"
#include "app/ReaderMemory.h"
#include "geometry/GridTriangles.h"

#include <QFile>
#include <QImageReader>
#include <QPixelFormat>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictureimport {

namespace {

QString systemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

const QString kNoRoom = QStringLiteral("There was not enough memory to hold the picture.");

QString notAPictureFile(mode_t mode)
{
    const char* kind = S_ISFIFO(mode) ? "a named pipe"
                       : S_ISDIR(mode) ? "a folder"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : "not a regular file";
    return QStringLiteral("It is %1, not a picture file.").arg(QLatin1String(kind));
}

struct Opened {
    int fd = -1;
    QString reason; // when fd < 0
};

// The file for reading, only when it is a regular one after its links are
// followed: a pipe, socket or device could keep the reader waiting for good.
// The check is made on the open descriptor, so the name cannot be swapped in
// between; opening does not wait, for a pipe without a writer would.
Opened openRegularFile(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; its kind says more than ENXIO.
        struct stat st {};
        if (error == ENXIO && ::stat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
            return {-1, notAPictureFile(st.st_mode)};
        return {-1, systemReason(error)};
    }
    struct stat st {};
    QString reason;
    if (::fstat(fd, &st) != 0)
        reason = systemReason(errno);
    else if (!S_ISREG(st.st_mode))
        reason = notAPictureFile(st.st_mode);
    else if (const int flags = ::fcntl(fd, F_GETFL); flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
        reason = systemReason(errno);
    if (!reason.isEmpty()) {
        ::close(fd);
        return {-1, reason};
    }
    return {fd, {}};
}

// A file read through a descriptor that keeps its name: the reader takes its
// first guess at the format from the name's suffix, as it does when it opens
// the file by name, and then looks at the content.
class NamedFile : public QFile {
public:
    explicit NamedFile(QString name) : name_(std::move(name)) {}
    QString fileName() const override { return name_; }

private:
    QString name_;
};

// The reader's allocation limit holds for every reader of the program: it is
// raised for one picture only, and put back however the reading ends.
class AllocationLimit {
public:
    explicit AllocationLimit(int megabytes) : previous_(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(previous_); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    int previous_;
};

bool premultiplied(QImage::Format format)
{
    return QImage::toPixelFormat(format).premultiplied() == QPixelFormat::Premultiplied;
}

QString tooLarge(const QSize& size, std::uint64_t bytes)
{
    return QStringLiteral("The picture is %1 × %2 pixels: reading it would take about %3 GB, more than "
                          "the %4 GB this window can hold safely.")
        .arg(size.width())
        .arg(size.height())
        .arg(meshbudget::gigabytes(bytes))
        .arg(meshsize::kBudgetBytes / 1'000'000'000);
}

// Whether a picture of `size` in `format` finds no memory: QImage is also
// null for no pixels at all and for rows too wide to address, which say
// nothing of memory.
bool noRoomFor(const QSize& size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return false;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.width() > (INT_MAX - 31) / depth)
        return false;
    return QImage(size, format).isNull();
}

// Why a read failed. A picture whose header the reader understood but whose
// pixels find no memory is said to be that; anything else is the reader's
// own reason.
QString readFailure(const QImageReader& reader, const QSize& size, QImage::Format format)
{
    if (noRoomFor(size, format == QImage::Format_Invalid ? QImage::Format_RGB32 : format))
        return kNoRoom;
    const QString reason = reader.errorString();
    return reason.isEmpty() ? QStringLiteral("The picture could not be read.") : reason;
}

// Qt's BMP and GIF readers take at most about 16384 × 16384 pixels, in any
// shape, and give no reason of their own past that.
QString pastTheReadersPixels(const char* kind, std::uint64_t w, std::uint64_t h)
{
    return QStringLiteral("The picture is %1 × %2 pixels: %3 pictures are read up to 268 million pixels, as many "
                          "as 16384 × 16384.")
        .arg(w)
        .arg(h)
        .arg(QLatin1String(kind));
}

// The BMP reader gives no size for such a picture, nor its own name.
std::optional<QString> bmpRefusal(int fd)
{
    const std::optional<QSize> size = readermemory::bmpSize(fd);
    if (!size || size->width() <= 0 || size->height() == 0)
        return std::nullopt;
    const auto w = static_cast<std::uint64_t>(size->width());
    const auto h = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(size->height())));
    if (w * h <= readermemory::kBmpMaxPixels)
        return std::nullopt;
    return pastTheReadersPixels("BMP", w, h);
}

std::optional<QString> gifRefusal(const QByteArray& handler, const QSize& size)
{
    const auto w = static_cast<std::uint64_t>(size.width());
    const auto h = static_cast<std::uint64_t>(size.height());
    if (handler != "gif" || w * h < readermemory::kGifPixelsPast)
        return std::nullopt;
    return pastTheReadersPixels("GIF", w, h);
}

// An RGB32 picture of `size` on memory that the kernel may back with huge
// pages: touching the small pages of a large picture for the first time
// takes longer than filling them.
QImage hugePagePicture(const QSize& size)
{
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const qsizetype rowBytes = 4 * qsizetype{size.width()};
    const std::size_t bytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(size.height());
    void* data = nullptr;
    if (::posix_memalign(&data, kHugePage, bytes) != 0)
        return {};
    if (bytes >= kHugePage)
        ::madvise(data, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), rowBytes, QImage::Format_RGB32,
                  [](void* pixels) { std::free(pixels); }, data);
}

// Rows converted at once: enough pixels for Qt to share a strip's
// conversion among its threads (it does from 64 K pixels on), few enough to
// hold little beside the picture.
constexpr std::size_t kStripBytes = std::size_t{4} << 20;

// The picture as RGB32, converted a strip of rows at a time into a picture
// of its own: each pixel converts alone, so the pixels are those of a
// conversion of the whole.
QImage rgb32(const QImage& image)
{
    QImage out = hugePagePicture(image.size());
    if (out.isNull())
        return {};
    const auto rowBytes = static_cast<std::size_t>(out.bytesPerLine());
    const int rowsAtOnce = std::max(1, static_cast<int>(kStripBytes / rowBytes));
    for (int y = 0; y < image.height(); y += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, image.height() - y);
        QImage strip(image.constScanLine(y), image.width(), rows, image.bytesPerLine(), image.format());
        if (image.colorCount() > 0)
            strip.setColorTable(image.colorTable());
        const QImage converted = strip.convertToFormat(QImage::Format_RGB32);
        if (converted.isNull())
            return {};
        for (int row = 0; row < rows; ++row)
            std::memcpy(out.scanLine(y + row), converted.constScanLine(row), rowBytes);
    }
    return out;
}

// What a picture's header says it will take to read.
struct Weighed {
    QSize size;            // invalid when the header gives none
    QImage::Format format; // as it will be decoded; Invalid when not known
    QByteArray handler;    // the reader's format name
    std::uint64_t bytes = 0;
};

// Bits a pixel of `format`; one that is not known counts as the widest,
// four 32-bit floats.
std::uint64_t bitsOf(QImage::Format format)
{
    return format == QImage::Format_Invalid ? 128 : QImage::toPixelFormat(format).bitsPerPixel();
}

// A picture of `size` at `bits` a pixel, its rows starting on 32-bit words
// as Qt lays them out.
std::uint64_t pictureBytes(const QSize& size, std::uint64_t bits)
{
    const auto w = static_cast<std::uint64_t>(std::max(size.width(), 0));
    const auto h = static_cast<std::uint64_t>(std::max(size.height(), 0));
    const std::uint64_t rowBytes = meshsize::saturatingAdd(meshsize::saturatingMul(w, bits), 31) / 32 * 4;
    return meshsize::saturatingMul(rowBytes, h);
}

// The format the header tells. Qt's JPEG reader leaves it unset for a
// header it cannot read, so the value is checked as a number before it is
// taken as a format.
QImage::Format headerFormat(const QImageReader& reader)
{
    const int format = reader.imageFormat();
    return format > QImage::Format_Invalid && format < QImage::NImageFormats ? static_cast<QImage::Format>(format)
                                                                              : QImage::Format_Invalid;
}

Weighed weigh(QImageReader& reader, int fd)
{
    Weighed weighed{reader.size(), headerFormat(reader), {}};
    if (!weighed.size.isValid())
        return weighed;
    weighed.handler = reader.format();
    if (weighed.format == QImage::Format_Invalid)
        weighed.format = readermemory::untoldFormat(weighed.handler);
    weighed.bytes = readingBytes(weighed.size, weighed.format,
                                 readermemory::decoderBytes(fd, weighed.handler, weighed.size, weighed.format));
    return weighed;
}

// The reader's allocation limit for a picture weighed at `weighed`, in
// megabytes: room for the decoded picture the header tells of, as the
// reader counts it (never under 32 bits a pixel), and never under the
// limit it had. A reader that finds a larger picture inside the file than
// its header told of, such as an icon holding a PNG, is held to that.
int allocationLimitFor(const Weighed& weighed, int previous)
{
    const std::uint64_t bytes = pictureBytes(weighed.size, std::max<std::uint64_t>(32, bitsOf(weighed.format)));
    const std::uint64_t megabytes = (bytes + (1u << 20) - 1) >> 20;
    const std::uint64_t within = std::min<std::uint64_t>(megabytes, meshsize::kBudgetBytes >> 20);
    return static_cast<int>(std::max<std::uint64_t>({static_cast<std::uint64_t>(std::max(previous, 0)), within, 1}));
}

// A regular file open for a reader that keeps its name.
struct OpenedFile {
    std::unique_ptr<NamedFile> file;
    QString reason; // when file is null
};

OpenedFile openPicture(const QString& fileName)
{
    const Opened opened = openRegularFile(fileName);
    if (opened.fd < 0)
        return {nullptr, opened.reason};
    auto file = std::make_unique<NamedFile>(fileName);
    if (!file->open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return {nullptr, file->errorString()};
    }
    return {std::move(file), {}};
}

// The picture in a regular file as the reader decodes it. The reader and
// the file are gone when it returns, with whatever they held.
Picture decodedPicture(const QString& fileName)
{
    const OpenedFile opened = openPicture(fileName);
    if (!opened.file)
        return {{}, opened.reason};
    const int fd = opened.file->handle();

    // The reader detects the format from the content, whatever the filter.
    QImageReader reader(opened.file.get());
    // Its own allocation limit (128 MB) would refuse pictures that the window
    // can well afford, so what the file's header says reading it will take
    // is weighed against the window's budget instead, before anything is
    // decoded. A format whose header gives no size keeps the reader's own
    // limit.
    std::optional<AllocationLimit> raised;
    const Weighed weighed = weigh(reader, fd);
    if (weighed.size.isValid()) {
        if (std::optional<QString> refusal = gifRefusal(weighed.handler, weighed.size))
            return {{}, *refusal};
        if (weighed.bytes > meshsize::kBudgetBytes)
            return {{}, tooLarge(weighed.size, weighed.bytes)};
        raised.emplace(allocationLimitFor(weighed, QImageReader::allocationLimit()));
    } else if (std::optional<QString> refusal = bmpRefusal(fd)) {
        return {{}, *refusal};
    }
    QImage image = reader.read();
    if (image.isNull())
        return {{}, readFailure(reader, weighed.size, weighed.format)};
    return {std::move(image), {}};
}

} // namespace

QSize reducedSize(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= kMaxSide && h <= kMaxSide)
        return size;
    const float s = std::min(static_cast<float>(kMaxSide) / static_cast<float>(w),
                             static_cast<float>(kMaxSide) / static_cast<float>(h));
    const int sw = std::max(1, static_cast<int>(s * static_cast<float>(w)));
    const int sh = std::max(1, static_cast<int>(s * static_cast<float>(h)));
    const QSize kept = size.scaled(sw, sh, Qt::KeepAspectRatio);
    // Keeping the ratio can round a very thin side down to nothing: it keeps one pixel.
    return {std::max(kept.width(), 1), std::max(kept.height(), 1)};
}

QImage reduced(QImage image)
{
    const QSize to = reducedSize(image.size());
    // Qt scales smoothly by painting through a bilinear filter while neither
    // side shrinks below half (here, pictures of at most 400 pixels a side)
    // and by averaging boxes of pixels further down.
    if (2 * to.width() >= image.width() && 2 * to.height() >= image.height()) {
        QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        if (to != rgb.size())
            rgb = rgb.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return rgb.convertToFormat(QImage::Format_RGB888);
    }
    // The boxes are averaged on RGB32: given RGB888, Qt converts a copy,
    // held beside the picture and its RGB888 form. Converted here, the
    // picture is held once beside its RGB32 form. Every format but the
    // premultiplied ones reaches the same RGB32 pixels straight, without
    // RGB888; those round differently on the way and take it.
    if (premultiplied(image.format()))
        image.convertTo(QImage::Format_RGB888);
    // A 32-bit picture Qt may convert where it lies.
    if (image.depth() == 32)
        image.convertTo(QImage::Format_RGB32);
    else
        image = rgb32(image);
    if (image.isNull())
        return {};
    return image.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
}

std::uint64_t readingBytes(const QSize& size, QImage::Format decoded, std::uint64_t decoderBytes)
{
    const auto w = static_cast<std::uint64_t>(std::max(size.width(), 0));
    const auto h = static_cast<std::uint64_t>(std::max(size.height(), 0));
    const std::uint64_t pixels = meshsize::saturatingMul(w, h);
    const std::uint64_t picture = pictureBytes(size, bitsOf(decoded));
    const std::uint64_t reading = meshsize::saturatingAdd(picture, decoderBytes);
    // Then the reader is gone and the picture becomes RGB32: in place when
    // it is 32-bit RGB already, with or without alpha; a premultiplied one
    // through RGB888 beside it (Qt shrinks some in place, but a shrinking
    // realloc may still copy), and that beside RGB32; any other beside its
    // RGB32 form.
    const std::uint64_t rgb888 = meshsize::saturatingMul(pixels, 3);
    const std::uint64_t rgb32 = meshsize::saturatingMul(pixels, 4);
    std::uint64_t converting = meshsize::saturatingAdd(picture, rgb32);
    if (decoded == QImage::Format_RGB32 || decoded == QImage::Format_ARGB32)
        converting = picture;
    else if (premultiplied(decoded))
        converting = std::max(meshsize::saturatingAdd(picture, rgb888), meshsize::saturatingAdd(rgb888, rgb32));
    // The readers' rows and tables, a converted strip, the scaler's and the
    // reduced picture.
    const std::uint64_t aside = meshsize::saturatingAdd((1u << 20) + kStripBytes, meshsize::saturatingMul(64, w + h));
    return meshsize::saturatingAdd(std::max(reading, converting), aside);
}

std::optional<std::uint64_t> estimatedBytes(const QString& fileName)
{
    const OpenedFile opened = openPicture(fileName);
    if (!opened.file)
        return std::nullopt;
    QImageReader reader(opened.file.get());
    const Weighed weighed = weigh(reader, opened.file->handle());
    if (!weighed.size.isValid())
        return std::nullopt;
    return weighed.bytes;
}

Picture reducedPicture(const QString& fileName)
{
    Picture decoded = decodedPicture(fileName);
    if (decoded.image.isNull())
        return decoded;
    // The header may not have told the format the reader chose: the rest of
    // the way is weighed again with the picture as it came.
    const QImage& image = decoded.image;
    if (const std::uint64_t bytes = readingBytes(image.size(), image.format()); bytes > meshsize::kBudgetBytes)
        return {{}, tooLarge(image.size(), bytes)};
    QImage small = reduced(std::move(decoded.image));
    if (small.isNull())
        return {{}, kNoRoom};
    return {std::move(small), {}};
}

Mesh heightField(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // A single column or row has no span to spread uv over: it gets 0.
    const float uSpan = w > 1 ? static_cast<float>(w - 1) : 0.0f;
    const float vSpan = h > 1 ? static_cast<float>(h - 1) : 0.0f;

    Mesh mesh;
    mesh.vertices.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // vertices
    for (int j = 0; j < h; ++j) {
        const uchar* row = image.constScanLine(j);
        for (int k = 0; k < w; ++k) {
            const float r = static_cast<float>(row[3 * k]) / 255.0f;
            const float g = static_cast<float>(row[3 * k + 1]) / 255.0f;
            const float b = static_cast<float>(row[3 * k + 2]) / 255.0f;
            const float fk = static_cast<float>(k);
            const float fj = static_cast<float>(j);
            Vertex v(Vec3((fk - fw * 0.5f) / (fw * 0.5f), ((r + g + b) / 3.0f) * 0.5f, (fj - fh * 0.5f) / (fh * 0.5f)));
            v.color = Vec3(r, g, b);
            v.uv[0] = uSpan > 0.0f ? fk / uSpan : 0.0f;
            v.uv[1] = vSpan > 0.0f ? fj / vSpan : 0.0f;
            mesh.vertices.push_back(v);
        }
    }
    // indices
    appendGridTriangles(mesh, h - 1, w - 1);
    mesh.computeNormals();
    return mesh;
}

} // namespace pictureimport
