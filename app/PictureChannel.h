#pragma once

// What the picture reader (app/reader/) and the window say to each other, on
// a channel of its own: descriptor 3 of the reader, which nothing else in it
// writes to. A record is a tag, the length of what follows, and that many
// bytes: fields of 64 bits as this machine lays them out (both ends are on
// the same machine), then for some records text or pixels. The reader's
// records are facts; the window words them.
//
// Both ends encode and decode here alone. Encoding allocates nothing: a
// record may be sent when memory has run out. The window skips, by its
// length, a record whose tag it does not know or whose length does not fit
// its tag, and stops at one cut short.

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace picturechannel {

// The program, found beside the running one.
inline constexpr char kReaderName[] = "ovolan-picture-reader";

// The reader's end of the channel.
inline constexpr int kDescriptor = 3;

// Longer side of an imported picture, in pixels (one vertex each).
inline constexpr int kMaxSide = 200;

enum Tag : std::uint8_t {
    Size = 'S',       // width, height: the header's size, sent before decoding
    Oversized = 'O',  // width, height, bytes: the pixels alone need more than the budget
    PastReader = 'R', // width, height, kind: more pixels than Qt's reader of that kind takes
    Failed = 'E',     // the reader's own reason, in UTF-8
    NoMemory = 'M',   // nothing: an allocation failed, sent the moment it does
    NoThreads = 'T',  // errno: a thread could not be started, for want of anything but memory
    Reduced = 'P',    // width, height, then height rows of 3 × width bytes, RGB888
    Peak = 'H',       // bytes: the most the reader held resident, sent as it ends
};

// The kinds of a PastReader record.
enum ReaderKind : std::uint64_t { Bmp = 0, Gif = 1 };

using Length = std::uint32_t;
using Field = std::uint64_t;

inline constexpr std::size_t kHeadBytes = 1 + sizeof(Length);
inline constexpr std::size_t kMostFields = 3;
// More than a reason needs; a longer one is not taken.
inline constexpr std::size_t kMostReasonBytes = 4096;
// More than all of one reading's records: the picture's 120 KB and a reason.
inline constexpr std::size_t kMostBytes = std::size_t{1} << 20;

// What each tag's record holds: its fields, and whether text or pixels
// follow them. The encoder and the decoder both go by this table alone.
struct Layout {
    Tag tag;
    std::size_t fields;
    bool payload;
};

inline constexpr Layout kLayouts[] = {
    {Size, 2, false},     {Oversized, 3, false}, {PastReader, 3, false}, {Failed, 0, true},
    {NoMemory, 0, false}, {NoThreads, 1, false}, {Reduced, 2, true},     {Peak, 1, false},
};

// The layout of a tag; null for a tag this end does not know.
constexpr const Layout* layoutOf(std::uint8_t tag)
{
    for (const Layout& layout : kLayouts) {
        if (layout.tag == tag)
            return &layout;
    }
    return nullptr;
}

// A record's tag, length and fields, to be written as they are; its text or
// pixels, `payloadBytes` of them, follow.
struct Head {
    std::array<char, kHeadBytes + kMostFields * sizeof(Field)> bytes{};
    std::size_t size = 0;

    const char* data() const { return bytes.data(); }
};

inline Head head(Tag tag, std::initializer_list<Field> fields, std::size_t payloadBytes = 0)
{
    Head h;
    const Layout* layout = layoutOf(tag);
    if (layout == nullptr || fields.size() != layout->fields || (payloadBytes != 0 && !layout->payload))
        return h; // empty: nothing is written
    const auto length = static_cast<Length>(fields.size() * sizeof(Field) + payloadBytes);
    h.bytes[0] = static_cast<char>(tag);
    std::memcpy(h.bytes.data() + 1, &length, sizeof length);
    h.size = kHeadBytes;
    for (const Field field : fields) {
        std::memcpy(h.bytes.data() + h.size, &field, sizeof field);
        h.size += sizeof field;
    }
    return h;
}

// The bytes of a Reduced record's pixels for a picture of w × h.
constexpr std::size_t pixelBytes(Field w, Field h)
{
    return static_cast<std::size_t>(3 * w * h);
}

// ---- the window's side ------------------------------------------------------

using Fields = std::array<Field, kMostFields>;

// The facts of a reader's records, those whole and of the length of their
// tag; of a tag sent twice, the last.
struct Records {
    std::optional<QSize> size;
    bool noMemory = false;
    std::optional<int> noThreads; // errno
    std::optional<QString> failed;
    std::optional<Fields> oversized;
    std::optional<Fields> pastReader;
    std::uint64_t peakBytes = 0;
    QImage picture; // RGB888; null when no whole Reduced record came
};

namespace detail {

inline bool fitsInt(Field v)
{
    return v <= static_cast<Field>(INT_MAX);
}

// One record's fields and what follows them, already checked to be whole.
inline void take(Records& records, Tag tag, const Fields& f, const char* rest, std::size_t restBytes)
{
    switch (tag) {
    case Size:
        if (fitsInt(f[0]) && fitsInt(f[1]))
            records.size = QSize(static_cast<int>(f[0]), static_cast<int>(f[1]));
        return;
    case Oversized:
        records.oversized = f;
        return;
    case PastReader:
        if (f[2] <= Gif)
            records.pastReader = f;
        return;
    case Failed:
        if (restBytes <= kMostReasonBytes)
            records.failed = QString::fromUtf8(rest, static_cast<qsizetype>(restBytes));
        return;
    case NoMemory:
        records.noMemory = true;
        return;
    case NoThreads:
        if (fitsInt(f[0]))
            records.noThreads = static_cast<int>(f[0]);
        return;
    case Reduced: {
        if (f[0] < 1 || f[0] > kMaxSide || f[1] < 1 || f[1] > kMaxSide || restBytes != pixelBytes(f[0], f[1]))
            return;
        const int w = static_cast<int>(f[0]);
        const int h = static_cast<int>(f[1]);
        QImage picture(w, h, QImage::Format_RGB888);
        if (picture.isNull())
            return;
        const auto rowBytes = static_cast<std::size_t>(3 * w);
        for (int y = 0; y < h; ++y)
            std::memcpy(picture.scanLine(y), rest + rowBytes * static_cast<std::size_t>(y), rowBytes);
        records.picture = std::move(picture);
        return;
    }
    case Peak:
        records.peakBytes = f[0];
        return;
    }
}

} // namespace detail

inline Records decode(const char* bytes, std::size_t size)
{
    Records records;
    std::size_t at = 0;
    while (size - at >= kHeadBytes) {
        const auto tag = static_cast<std::uint8_t>(bytes[at]);
        Length length = 0;
        std::memcpy(&length, bytes + at + 1, sizeof length);
        at += kHeadBytes;
        if (length > size - at)
            break; // cut short: nothing after it can be placed
        const char* body = bytes + at;
        at += length;
        const Layout* layout = layoutOf(tag);
        if (layout == nullptr)
            continue;
        const std::size_t fieldBytes = layout->fields * sizeof(Field);
        if (length < fieldBytes || (!layout->payload && length != fieldBytes))
            continue;
        Fields fields{};
        std::memcpy(fields.data(), body, fieldBytes);
        detail::take(records, layout->tag, fields, body + fieldBytes, length - fieldBytes);
    }
    return records;
}

} // namespace picturechannel
