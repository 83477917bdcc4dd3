// The reader's reduction, run here under the sanitizers that the reader
// itself cannot run under: the same bytes as the whole picture converted and
// scaled, in every layout Qt decodes to, on each of its ways.

#include "app/reader/PictureReduction.h"
#include "tests/app/PictureFiles.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

// Colour, light and alpha that change over the picture, from every row's
// own start; palettes of 2 and 256 entries for the indexed layouts.
QImage decodedAs(QImage::Format format, int w, int h)
{
    QImage argb(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgba((x * 255) / w, (y * 255) / h, ((x ^ y) * 37) & 255, 64 + ((x + 3 * y) & 191));
    }
    if (format == QImage::Format_Mono || format == QImage::Format_Indexed8)
        return argb.convertToFormat(format, Qt::ThresholdDither);
    return argb.convertToFormat(format);
}

TEST(PictureReduction, SameBytesAsTheWholePictureScaled)
{
    const QImage::Format formats[] = {
        QImage::Format_Mono,          QImage::Format_Indexed8,   QImage::Format_RGB32,
        QImage::Format_ARGB32,        QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16,
        QImage::Format_RGB888,        QImage::Format_RGBA8888,   QImage::Format_Grayscale8,
        QImage::Format_Grayscale16,   QImage::Format_RGBA64,     QImage::Format_RGBA64_Premultiplied,
        QImage::Format_A2RGB30_Premultiplied, QImage::Format_RGBA32FPx4,
    };
    // Kept as they are, scaled through the filter, averaged in boxes, and
    // converted in more than one strip.
    const QSize sizes[] = {{1, 1}, {200, 120}, {201, 1}, {1, 399}, {400, 300}, {1000, 3}, {1700, 1300}};
    for (const QImage::Format format : formats) {
        for (const QSize size : sizes) {
            SCOPED_TRACE(std::to_string(format) + " at " + std::to_string(size.width()) + "×" +
                         std::to_string(size.height()));
            const QImage decoded = decodedAs(format, size.width(), size.height());
            ASSERT_EQ(decoded.format(), format);
            const QImage expected = picturefiles::scaledWhole(decoded);
            const QImage reduced = pictureimport::reduced(decoded);
            ASSERT_FALSE(reduced.isNull());
            EXPECT_TRUE(picturefiles::sameBytes(reduced, expected));
        }
    }
}

} // namespace
