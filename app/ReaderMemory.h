#pragma once

// What Qt's picture readers hold while they decode, besides the decoded
// picture itself, read from the file's own header. Their header queries
// give only the size and the format; these are the rest: libjpeg's
// coefficients of a multi-scan JPEG, libtiff's strip buffers, the whole
// WebP file with libwebp's planes, a GIF's backing store.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>

namespace readermemory {

// The bytes the reader named `handler` holds beside the picture it decodes
// from the regular file open as `fd`, whose header gave `size` and
// `format`. The descriptor's offset is left alone.
std::uint64_t decoderBytes(int fd, const QByteArray& handler, const QSize& size, QImage::Format format);

// The format the reader named `handler` decodes to when its header does not
// tell (Invalid when it is not known).
QImage::Format untoldFormat(const QByteArray& handler);

// Qt's BMP reader refuses pictures of more pixels than this, its GIF reader
// pictures of this many or more.
inline constexpr std::uint64_t kBmpMaxPixels = std::uint64_t{16384} * 16384;
inline constexpr std::uint64_t kGifPixelsPast = std::uint64_t{16384} * 16384;

// The size a BMP file's header claims, read as Qt's BMP reader reads it;
// nothing when the file is no BMP or its header is cut short.
std::optional<QSize> bmpSize(int fd);

} // namespace readermemory
