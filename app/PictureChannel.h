#pragma once

// What the picture reader (app/reader/) and the window say to each other
// through the pipe from the reader's standard output: records of a tag and
// fields, each field a 64-bit number as this machine lays it out, both
// ends being on the same machine. The reader's records are facts; the
// window words them.

#include <QSize>

#include <algorithm>
#include <cstdint>

namespace picturechannel {

// The program, found beside the running one.
inline constexpr char kReaderName[] = "ovolan-picture-reader";

// Longer side of an imported picture, in pixels (one vertex each).
inline constexpr int kMaxSide = 200;

enum Tag : char {
    Size = 'S',       // width, height: the header's size, sent before decoding
    Oversized = 'O',  // width, height, bytes: the pixels alone need more than the budget
    PastReader = 'R', // width, height, kind: more pixels than Qt's reader of that kind takes
    Failed = 'E',     // length, then that many bytes of UTF-8: the reader's own reason
    NoMemory = 'M',   // no fields: an allocation failed, sent the moment it does
    Reduced = 'P',    // the reduced picture: width, height, then height rows of 3 × width bytes, RGB888
    Peak = 'H',       // resident, address space: the most the reader held, sent as it ends
    NotStarted = 'X', // errno: the reader program could not be started
};

// The kinds of a PastReader record.
enum ReaderKind : std::uint64_t { Bmp = 0, Gif = 1 };

// Qt's BMP reader refuses pictures of more pixels than this, its GIF reader
// pictures of this many or more; neither says why.
inline constexpr std::uint64_t kBmpMaxPixels = std::uint64_t{16384} * 16384;
inline constexpr std::uint64_t kGifPixelsPast = std::uint64_t{16384} * 16384;

// The size a picture of `size` is reduced to: at most kMaxSide on the longer
// side, never below one pixel on either.
inline QSize reducedSize(const QSize& size)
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

} // namespace picturechannel
