#pragma once

// Reading a picture for "Mesh from Image": the file opened only when it is a
// regular one, weighed against the window's budget from its header, decoded,
// reduced to at most 200 pixels on its longer side, and its height field.

#include "geometry/Mesh.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

namespace pictureimport {

// Longer side of an imported picture, in pixels (one vertex each).
inline constexpr int kMaxSide = 200;

struct Picture {
    QImage image;   // reduced, RGB888; null when the file was not read
    QString reason; // why not, for the warning
};

// The picture in a file, reduced and as RGB888, or why it cannot be had.
Picture reducedPicture(const QString& fileName);

// The size a picture of `size` is reduced to: at most kMaxSide on the longer
// side, never below one pixel on either.
QSize reducedSize(const QSize& size);

// A decoded picture reduced and as RGB888: the same pixels as converting it
// whole to RGB888 and scaling that smoothly. Null when a copy could not be
// allocated.
QImage reduced(QImage decoded);

// The most that reading and reducing a picture of `size` holds at once, when
// it is decoded to `decoded` (Invalid when that is not known) by a reader
// that holds `decoderBytes` besides the decoded picture while it works.
std::uint64_t readingBytes(const QSize& size, QImage::Format decoded, std::uint64_t decoderBytes = 0);

// What reading and reducing the picture in a file is weighed at before it is
// decoded; nothing when its header gives no size.
std::optional<std::uint64_t> estimatedBytes(const QString& fileName);

// One vertex per pixel of an RGB888 picture: brightness lifts y to 0..0.5
// over a grid that spans −1 .. 1 − 2/w along x and −1 .. 1 − 2/h along z, for
// a picture w pixels wide and h high.
Mesh heightField(const QImage& image);

} // namespace pictureimport
