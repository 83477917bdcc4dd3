// The picture reader: decodes the one picture open as its standard input
// with Qt's readers, reduces it as "Mesh from Image" takes it and hands it
// to the window in records of app/PictureChannel.h, on the channel the
// window gave as descriptor 3.
//
//     ovolan-picture-reader <budget in bytes> <the file's name>
//
// The window starts it afresh for each picture, held by the system to the
// budget of memory and to a time (app/PictureImport.cpp). The name only
// guides Qt's first guess at the format, as the suffix of a file opened by
// name does; the reader never opens it.
#include "app/PictureChannel.h"
#include "app/reader/PictureReduction.h"
#include "app/reader/ReaderChannel.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixelFormat>
#include <QString>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

using namespace picturechannel;
using readerchannel::send;

// Qt's BMP reader refuses pictures of more pixels than this, its GIF reader
// pictures of this many or more; neither says why.
constexpr std::uint64_t kBmpMaxPixels = std::uint64_t{16384} * 16384;
constexpr std::uint64_t kGifPixelsPast = std::uint64_t{16384} * 16384;

std::uint64_t side(int pixels)
{
    return static_cast<std::uint64_t>(std::max(pixels, 0));
}

// The standard input, read through a file that keeps the picture's name.
class NamedInput : public QFile {
public:
    explicit NamedInput(QString name) : name_(std::move(name)) {}
    QString fileName() const override { return name_; }

private:
    QString name_;
};

// The format the header tells. Qt's JPEG reader leaves it unset for a
// header it cannot read, so the value is checked as a number before it is
// taken as a format.
QImage::Format headerFormat(const QImageReader& reader)
{
    const int format = reader.imageFormat();
    return format > QImage::Format_Invalid && format < QImage::NImageFormats ? static_cast<QImage::Format>(format)
                                                                              : QImage::Format_Invalid;
}

// The decoded pixels of a picture of `size` in `format`, rows padded to
// 32-bit words as Qt lays them out.
std::uint64_t pixelBytes(const QSize& size, QImage::Format format)
{
    const std::uint64_t bits = QImage::toPixelFormat(format).bitsPerPixel();
    const std::uint64_t rowBytes = (side(size.width()) * bits + 31) / 32 * 4;
    const std::uint64_t rows = side(size.height());
    return rows != 0 && rowBytes > UINT64_MAX / rows ? UINT64_MAX : rowBytes * rows;
}

// The size a BMP file's header claims, read as Qt's BMP reader reads it,
// without moving the input's offset; nothing when the file is no BMP. Its
// reader gives no size past the pixels it takes, nor its own name.
std::optional<QSize> bmpSize()
{
    unsigned char header[26] = {};
    std::size_t got = 0;
    while (got < sizeof header) {
        const ssize_t r = ::pread(STDIN_FILENO, header + got, sizeof header - got, static_cast<off_t>(got));
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    if (got < sizeof header || header[0] != 'B' || header[1] != 'M')
        return std::nullopt;
    const auto le32 = [&](int at) {
        return static_cast<std::uint32_t>(header[at]) | static_cast<std::uint32_t>(header[at + 1]) << 8 |
               static_cast<std::uint32_t>(header[at + 2]) << 16 | static_cast<std::uint32_t>(header[at + 3]) << 24;
    };
    const auto le16 = [&](int at) { return static_cast<std::int16_t>(header[at] | header[at + 1] << 8); };
    // An OS/2 header keeps its sides in 16 bits.
    if (le32(14) == 12)
        return QSize(le16(18), le16(20));
    return QSize(static_cast<std::int32_t>(le32(18)), static_cast<std::int32_t>(le32(22)));
}

// A BMP or GIF of more pixels than Qt's reader of that kind takes, which
// would fail with no reason.
bool pastTheReader(const QByteArray& handler, const QSize& headerSize)
{
    if (!headerSize.isValid()) {
        const std::optional<QSize> bmp = bmpSize();
        if (!bmp || bmp->width() <= 0 || bmp->height() == 0)
            return false;
        const std::uint64_t w = side(bmp->width());
        const auto h = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(bmp->height())));
        return w * h > kBmpMaxPixels && send(PastReader, {w, h, Bmp});
    }
    const std::uint64_t w = side(headerSize.width());
    const std::uint64_t h = side(headerSize.height());
    return handler == "gif" && w * h >= kGifPixelsPast && send(PastReader, {w, h, Gif});
}

// A reason as long as the window takes, cut between characters.
void sendReason(const QString& reason)
{
    const QByteArray text = reason.toUtf8();
    auto bytes = std::min(static_cast<std::size_t>(text.size()), kMostReasonBytes);
    while (bytes < static_cast<std::size_t>(text.size()) && bytes > 0 && (text[bytes] & 0xC0) == 0x80)
        --bytes;
    send(Failed, {}, text.constData(), bytes);
}

int readPicture(const QString& name, std::uint64_t budget)
{
    NamedInput input(name);
    if (!input.open(STDIN_FILENO, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        sendReason(input.errorString());
        return EXIT_FAILURE;
    }
    // The reader detects the format from the content, whatever the name.
    QImageReader reader(&input);
    const QSize size = reader.size();
    if (size.isValid())
        send(Size, {side(size.width()), side(size.height())});
    if (pastTheReader(reader.format(), size))
        return EXIT_SUCCESS;
    // Pixels that alone would not fit are turned down before they are
    // decoded; the rest is up to the system's limit.
    if (const QImage::Format format = headerFormat(reader); size.isValid() && format != QImage::Format_Invalid) {
        if (const std::uint64_t bytes = pixelBytes(size, format); bytes > budget) {
            send(Oversized, {side(size.width()), side(size.height()), bytes});
            return EXIT_SUCCESS;
        }
    }

    QImage image = reader.read();
    if (image.isNull()) {
        sendReason(reader.errorString());
        return EXIT_FAILURE;
    }
    const QImage small = pictureimport::reduced(std::move(image));
    if (small.isNull())
        return EXIT_FAILURE; // an allocation failed, and said so
    const auto rowBytes = static_cast<std::size_t>(small.width()) * 3;
    std::vector<char> pixels(rowBytes * static_cast<std::size_t>(small.height()));
    for (int y = 0; y < small.height(); ++y)
        std::copy_n(reinterpret_cast<const char*>(small.constScanLine(y)), rowBytes, pixels.data() + rowBytes * y);
    return send(Reduced, {side(small.width()), side(small.height())}, pixels.data(), pixels.size()) ? EXIT_SUCCESS
                                                                                                   : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    // One heap for all of Qt's threads: each further arena would reserve
    // 64 MB of the address space that the budget holds.
    ::mallopt(M_ARENA_MAX, 1);
    char* end = nullptr;
    const unsigned long long budget = argc == 3 ? std::strtoull(argv[1], &end, 10) : 0;
    if (argc != 3 || end == argv[1] || *end != '\0' || !readerchannel::open()) {
        static constexpr char kUsage[] =
            "usage: ovolan-picture-reader <budget in bytes> <file name> < picture 3> channel, a pipe\n";
        (void)!::write(STDERR_FILENO, kUsage, sizeof kUsage - 1);
        return 2;
    }
    // The system holds this process to the budget; Qt's own limit of 128 MB
    // a picture would only turn down what fits.
    QImageReader::setAllocationLimit(0);
    // Qt converts and scales large pictures on a thread a processor; their
    // loops need little stack, and the usual 8 MB each would come out of
    // the budget.
    QThreadPool::globalInstance()->setStackSize(1u << 20);
    int status = EXIT_FAILURE;
    try {
        status = readPicture(QFile::decodeName(argv[2]), budget);
    } catch (const std::bad_alloc&) {
        // Also thrown for a size past any allocation, which never reached the allocator.
        readerchannel::noteNoMemory();
    }
    readerchannel::sendPeak();
    return status;
}
