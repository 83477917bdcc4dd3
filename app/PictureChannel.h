#pragma once

// What the picture reader (app/reader/) and the window say to each other
// through the pipe from the reader's standard output: records of a tag and
// fields, each field a 64-bit number as this machine lays it out, both
// ends being on the same machine. The reader's records are facts; the
// window words them.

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
    Peak = 'H',       // bytes: the most the reader held resident, sent as it ends
    NotStarted = 'X', // errno: the reader program could not be started
};

// The kinds of a PastReader record.
enum ReaderKind : std::uint64_t { Bmp = 0, Gif = 1 };

} // namespace picturechannel
