#pragma once

// Reading a picture for "Mesh from Image": the file opened only when it is a
// regular one, decoded and reduced to at most 200 pixels on its longer side
// by the picture reader, a program of its own that the system holds to a
// budget of memory and to a time, and its height field (PictureHeightField.cpp).

#include "algorithms/MeshSize.h"
#include "app/KeptProgram.h"
#include "app/PictureChannel.h"
#include "geometry/Mesh.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>

namespace pictureimport {

// How long the reader may take. A 24000² 16-bit grey PNG takes about 7 s.
inline constexpr std::chrono::milliseconds kReadingTime{60'000};

struct ReadingLimits {
    std::uint64_t budgetBytes = meshsize::kBudgetBytes; // the reader's whole address space, or the session's where lower
    std::chrono::milliseconds time = kReadingTime;      // of the clock
    QByteArray reader;                                  // the program's path; empty: beside the running one
};

struct Picture {
    QImage image;                   // reduced, RGB888; null when the file was not read
    QString reason;                 // why not, for the warning
    std::uint64_t readerPeakBytes = 0; // the most the reader held, as the kernel counted it; 0 when it did not say
};

// The picture in a file, reduced and as RGB888, or why it cannot be had.
Picture reducedPicture(const QString& fileName, const ReadingLimits& limits = {});

// The path of the reader beside the running program.
QByteArray readerBesideProgram();

// ---- what a reading comes to, apart from any process -----------------------

// What the reader is held to: the window's limits, or the session's where
// they are lower.
struct HeldTo {
    rlimit memory;              // address space, bytes
    rlimit processor;           // seconds
    rlim_t sessionsSeconds = 0; // the session's processor time, where it holds rather than the window's; else 0
};

// From the window's limits, the session's limits of address space and of
// processor time, and the count of processors on which the clock's time
// may be spent.
HeldTo heldTo(const ReadingLimits& limits, const rlimit& sessionsMemory, const rlimit& sessionsProcessor,
              unsigned processors);

// What the reader's end and its records come to: the picture, or the reason.
Picture outcome(const keptprogram::Ended& ended, const picturechannel::Records& told, const ReadingLimits& limits,
                const HeldTo& held);

// One vertex per pixel of an RGB888 picture: brightness lifts y to 0..0.5
// over a grid that spans −1 .. 1 − 2/w along x and −1 .. 1 − 2/h along z, for
// a picture w pixels wide and h high.
Mesh heightField(const QImage& image);

} // namespace pictureimport
