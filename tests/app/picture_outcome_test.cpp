// What a picture reader is held to and what its end means, with no process
// at all: the session's limits against the window's, and a signal, the
// processor's time it took, what stopped it and what it said, against the
// warning the user reads.

#include "app/PictureImport.h"

#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using pictureimport::ReadingLimits;

constexpr rlim_t kUnlimited = RLIM_INFINITY;
// The window's own address-space budget for the reader. Each row whose session allows more, or
// sets no limit, expects the reader held to exactly this figure, soft and hard.
constexpr rlim_t kBudget = meshsize::kBudgetBytes;
// The window's 60 s on each of four processors, and the second above it.
constexpr unsigned kProcessors = 4;
// With four processors this is 240 s. The rows expect the reader's processor limit as kOurs soft
// and kOurs + 1 hard wherever the session's limit is not lower.
constexpr rlim_t kOurs = 60 * kProcessors;

// rlimit has no equality operator, so limits are compared as text. A failed expectation then
// prints both the soft and the hard figure readably.
std::string limitText(const rlimit& limit)
{
    // RLIM_INFINITY is printed as "unlimited" rather than as its numeric value, so unlimited rows
    // read plainly in a failure.
    const auto figure = [](rlim_t f) { return f == kUnlimited ? std::string("unlimited") : std::to_string(f); };
    return figure(limit.rlim_cur) + " / " + figure(limit.rlim_max);
}

// The lower of the window's and the session's limits, soft and hard each;
// the processor's soft limit a second below its hard one, so that SIGXCPU
// comes first; the session's figure named only where it holds.
TEST(PictureOutcome, ReaderIsHeldToTheLowerOfTheWindowsAndTheSessionsLimits)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds time;
        unsigned processors;
        rlimit sessionsMemory, sessionsProcessor;
        rlimit memory, processor; // the reader's
        // The session's processor seconds that the reasons will name, or 0 where the window's own
        // limit is the one that holds.
        rlim_t sessionsSeconds;
    };
    const rlimit none{kUnlimited, kUnlimited};
    const std::chrono::milliseconds minute{60'000};
    // Traced rows: a hard session limit of 100 s gives the reader 99 / 100, the soft a second
    // under. A soft 100 keeps the window's hard 241. A hard 1 s stays 1 / 1 rather than dropping
    // the soft to 0. 1500 ms rounds up to 2 s, times four processors, giving 8 / 9. Zero
    // processors counts as one, giving 60 / 61. A soft 240, equal to the window's, names no
    // session figure.
    const Case cases[] = {
        {"no session limit", minute, kProcessors, none, none, {kBudget, kBudget}, {kOurs, kOurs + 1}, 0},
        {"address space held hard", minute, kProcessors, {1'500'000'000, 1'500'000'000}, none,
         {1'500'000'000, 1'500'000'000}, {kOurs, kOurs + 1}, 0},
        {"address space held soft", minute, kProcessors, {1'500'000'000, kUnlimited}, none, {1'500'000'000, kBudget},
         {kOurs, kOurs + 1}, 0},
        {"address space above the window's", minute, kProcessors, {2 * kBudget, 2 * kBudget}, none, {kBudget, kBudget},
         {kOurs, kOurs + 1}, 0},
        {"processor held hard", minute, kProcessors, none, {100, 100}, {kBudget, kBudget}, {99, 100}, 100},
        {"processor held soft", minute, kProcessors, none, {100, kUnlimited}, {kBudget, kBudget}, {100, kOurs + 1}, 100},
        {"processor held to a second", minute, kProcessors, none, {1, 1}, {kBudget, kBudget}, {1, 1}, 1},
        {"processor held soft at the window's own", minute, kProcessors, none, {kOurs, kUnlimited}, {kBudget, kBudget},
         {kOurs, kOurs + 1}, 0},
        {"processor held above the window's", minute, kProcessors, none, {2 * kOurs, 2 * kOurs}, {kBudget, kBudget},
         {kOurs, kOurs + 1}, 0},
        {"a time of part of a second, rounded up", std::chrono::milliseconds(1500), kProcessors, none, none,
         {kBudget, kBudget}, {8, 9}, 0},
        {"processors not known", minute, 0, none, none, {kBudget, kBudget}, {60, 61}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reading limits here are the window's budget, the row's time and an empty reader
        // path. Memory is held against the session's address-space limit by the same call.
        const pictureimport::HeldTo held =
            pictureimport::heldTo({kBudget, c.time, {}}, c.sessionsMemory, c.sessionsProcessor, c.processors);
        EXPECT_EQ(limitText(held.memory), limitText(c.memory));
        EXPECT_EQ(limitText(held.processor), limitText(c.processor));
        EXPECT_EQ(held.sessionsSeconds, c.sessionsSeconds);
    }
}

// Each way a reader can end, under the session's processor limit of the
// row, gives the warning of the row: the processor's time names the
// session's figure only where the session's limit held, and a SIGKILL is
// the hard limit's only where the reader had used it, to within half a
// second.
TEST(PictureOutcome, EachEndGivesItsReason)
{
    using picturechannel::Records;
    // How the reader ended, as the keeper saw it.
    struct End {
        // how takes the CLD_ codes a child's end is reported with: exited, killed, or dumped a
        // core. status is then the exit status or the signal.
        int how = 0;
        int status = 0;
        double seconds = 0; // of the processor
        bool stoppedByUs = false;
        bool timedOut = false;
        bool overflowed = false;
        int processError = 0;
        int execError = 0;
        // unseen is an errno from failing to learn the reader's end. processError is one from
        // starting its process, and execError one from running its program.
        int unseen = 0;
        // In the rows, 1 << 8 stands for an exit with status 1, and a bare SIGSEGV for death by
        // that signal.
        int keeperStatus = 0; // as waitpid gives it
    };
    const rlimit none{kUnlimited, kUnlimited};
    // Soft 2 s with no hard limit: the reader gets a soft 2 and the window's hard 241, so a
    // SIGXCPU at 2 s is the session's doing.
    const rlimit softTwo{2, kUnlimited};
    const rlimit hardTwo{2, 2}; // the reader's soft limit 1, hard 2
    QImage whole(4, 3, QImage::Format_RGB888);
    whole.fill(Qt::darkCyan);
    // The default record set, with no size, no picture and no failure, as a reader that said
    // nothing leaves it.
    Records nothing;
    Records picture;
    picture.size = QSize(4, 3);
    picture.picture = whole;
    Records outOfMemory;
    outOfMemory.size = QSize(100, 50);
    outOfMemory.noMemory = true;
    // A whole picture plus EAGAIN for threads: the reason still names the size and speaks of
    // processes. EPERM in threadsRefused gives its system text instead.
    Records noProcesses = picture;
    noProcesses.noThreads = EAGAIN;
    Records threadsRefused;
    threadsRefused.noThreads = EPERM;
    Records unsupported;
    // A decoder's failure text reaches the user as it stands, as the "fails with the decoder's
    // reason" row expects.
    unsupported.failed = QStringLiteral("Unsupported image format");

    const QString minuteRan = QStringLiteral("Reading the picture took longer than the 60 s it may take, and was stopped.");
    const QString twoSecondsRan =
        QStringLiteral("Reading the picture took more than the 2 s of processor time this session allows, and was stopped.");
    const QString memoryRanShort =
        QStringLiteral("The system stopped the picture's reader, most likely because memory ran short.");
    struct Case {
        const char* name;
        rlimit sessionsProcessor;
        End end;
        const Records& told;
        QString reason; // empty: the picture
    };
    // Traced: under hardTwo, a SIGKILL at 1.6 s is 0.4 s from the hard 2 and names the session's
    // limit; at 1.4 s it is 0.6 s away and is taken for memory. Under the window's hard 241, 240.6
    // s names the 60 s. A keeper's timeout outranks the session's figure even at 1.9 s, and an
    // overflow refuses a whole picture.
    const Case cases[] = {
        {"exits well with a picture", none, {.how = CLD_EXITED}, picture, {}},
        {"SIGXCPU, no session limit", none, {.how = CLD_KILLED, .status = SIGXCPU, .seconds = 240}, nothing, minuteRan},
        {"SIGXCPU at the session's soft limit", softTwo, {.how = CLD_KILLED, .status = SIGXCPU, .seconds = 2}, nothing,
         twoSecondsRan},
        {"SIGXCPU with a core", softTwo, {.how = CLD_DUMPED, .status = SIGXCPU, .seconds = 2}, nothing, twoSecondsRan},
        {"SIGKILL within half a second of the session's hard limit", hardTwo,
         {.how = CLD_KILLED, .status = SIGKILL, .seconds = 1.6}, nothing, twoSecondsRan},
        {"SIGKILL further below the session's hard limit", hardTwo, {.how = CLD_KILLED, .status = SIGKILL, .seconds = 1.4},
         nothing, memoryRanShort},
        {"SIGKILL at the window's own hard limit", none, {.how = CLD_KILLED, .status = SIGKILL, .seconds = 240.6}, nothing,
         minuteRan},
        {"SIGKILL well within the window's limit", none, {.how = CLD_KILLED, .status = SIGKILL, .seconds = 10}, nothing,
         memoryRanShort},
        {"SIGKILL of the keeper's at the clock", hardTwo,
         {.how = CLD_KILLED, .status = SIGKILL, .seconds = 1.9, .stoppedByUs = true, .timedOut = true}, nothing, minuteRan},
        {"SIGKILL of the keeper's for saying too much", none,
         {.how = CLD_KILLED, .status = SIGKILL, .stoppedByUs = true, .overflowed = true}, picture,
         QStringLiteral("The picture's reader gave no picture.")},
        {"crashes after a whole picture", none, {.how = CLD_DUMPED, .status = SIGSEGV}, picture,
         QStringLiteral("The picture's reader failed: Segmentation fault.")},
        {"fails after a whole picture", none, {.how = CLD_EXITED, .status = 3}, picture,
         QStringLiteral("The picture's reader failed with exit status 3.")},
        {"fails with the decoder's reason", none, {.how = CLD_EXITED, .status = 1}, unsupported,
         QStringLiteral("Unsupported image format")},
        {"says memory ran out, then is killed", none, {.how = CLD_KILLED, .status = SIGKILL}, outOfMemory,
         QStringLiteral("The picture is 100 × 50 pixels: reading it needs more than the 4 GB this window can hold safely.")},
        {"says no process could start", none, {.how = CLD_EXITED, .status = 1}, noProcesses,
         QStringLiteral("The picture is 4 × 3 pixels: its reader could not start the threads it needs, as this session "
                        "allows no more processes.")},
        {"says a thread was refused", none, {.how = CLD_EXITED, .status = 1}, threadsRefused,
         QStringLiteral("The picture's reader could not start the threads it needs: Operation not permitted.")},
        {"nothing could be started", none, {.processError = ENOMEM}, nothing,
         QStringLiteral("The picture's reader could not be started: Cannot allocate memory.")},
        {"its process could not be made ready", none, {.how = CLD_EXITED, .status = 127, .processError = EMFILE}, nothing,
         QStringLiteral("The picture's reader could not be started: Too many open files.")},
        {"its program could not be run", none, {.how = CLD_EXITED, .status = 127, .execError = EACCES}, nothing,
         QStringLiteral("The picture's reader could not be started: /usr/libexec/a-reader: Permission denied.")},
        {"the keeper failed after a whole picture", none, {.how = CLD_EXITED, .keeperStatus = 1 << 8}, picture,
         QStringLiteral("The process that kept the picture's reader failed with exit status 1.")},
        {"the keeper crashed", none, {.keeperStatus = SIGSEGV}, nothing,
         QStringLiteral("The process that kept the picture's reader failed: Segmentation fault.")},
        {"its end could not be had", none, {.unseen = ECHILD}, nothing,
         QStringLiteral("The window could not learn how the picture's reader ended: No child processes.")},
    };
    // The reader's path appears in the exec error's reason, so it is spelled out here. The 60 s
    // time is the figure minuteRan names.
    const ReadingLimits limits{kBudget, std::chrono::milliseconds(60'000), "/usr/libexec/a-reader"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keptprogram::Ended ended;
        ended.how = c.end.how;
        ended.status = c.end.status;
        ended.processorSeconds = c.end.seconds;
        ended.stoppedByUs = c.end.stoppedByUs;
        ended.timedOut = c.end.timedOut;
        ended.overflowed = c.end.overflowed;
        ended.processError = c.end.processError;
        ended.execError = c.end.execError;
        ended.unseen = c.end.unseen;
        ended.keeperStatus = c.end.keeperStatus;
        // Limits are worked out for each row as the reader would be held, so the session's figure
        // and the window's hard 241 s reach outcome through held.
        const pictureimport::HeldTo held = pictureimport::heldTo(limits, {kUnlimited, kUnlimited}, c.sessionsProcessor, kProcessors);
        const pictureimport::Picture read = pictureimport::outcome(ended, c.told, limits, held);
        EXPECT_EQ(read.reason, c.reason);
        // A reason and a picture never come together: the image is null exactly when the expected
        // reason is not empty.
        EXPECT_EQ(read.image.isNull(), !c.reason.isEmpty());
    }
}

} // namespace
