// Reducing a decoded picture, holding as little beside it as the same
// pixels allow.
#include "app/reader/PictureReduction.h"

#include "app/PictureChannel.h"

#include <QPixelFormat>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace pictureimport {

namespace {

using picturechannel::kMaxSide;

bool premultiplied(QImage::Format format)
{
    return QImage::toPixelFormat(format).premultiplied() == QPixelFormat::Premultiplied;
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

// The size a picture of `size` is reduced to: at most kMaxSide on the longer
// side, never below one pixel on either.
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

} // namespace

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

} // namespace pictureimport
