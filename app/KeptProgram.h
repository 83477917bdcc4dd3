#pragma once

// A program run for the window in a process of its own, held to limits of
// address space and processor time and to a time on the clock, heard out on
// a channel of its own and reaped, whatever the window's process does with
// its signals and children, on any kernel from Linux 4.19 on. What it
// prints goes on to the window's standard error as far as that takes it at
// once. The program is expendable: it is offered to the out-of-memory
// killer ahead of the window, and dies with it.

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <memory>

namespace keptprogram {

// What to run, and what it is held to.
struct Program {
    char* const* argv;               // argv[0] is the program's path
    char* const* envp;
    int input;                       // becomes its standard input
    int channel;                     // the descriptor on which it finds the write end of its channel
    rlimit addressSpace;             // bytes
    rlimit processor;                // seconds
    std::chrono::milliseconds time;  // on the clock, from its start
    std::size_t mostBytes;           // the most it may say on its channel; saying more stops it
};

// How it went. The errors are errno values; 0 where there was none.
struct Ended {
    std::unique_ptr<char[]> bytes; // what it said on its channel, `size` of them
    std::size_t size = 0;
    bool timedOut = false;         // stopped at the end of its time
    bool overflowed = false;       // stopped for saying more than it may
    bool stoppedByUs = false;      // the SIGKILL that ended it was the keeper's
    int how = 0;                   // CLD_EXITED, CLD_KILLED or CLD_DUMPED; 0 when its end was not seen
    int status = 0;                // its exit status, or the signal that ended it
    double processorSeconds = 0;   // the processor's time it took, user and system
    int processError = 0;          // why its process could not be made: room, pipes, the keeper, descriptors, limits
    int execError = 0;             // why the program's file could not be run in it, as execve said
    int unseen = 0;                // why its end could not be had
    int keeperStatus = 0;          // the keeper's wait status where it did not exit with 0: then nothing above holds
};

// Runs the program and waits until it has ended and been reaped, or could
// not be started. Blocks the calling thread's signals meanwhile.
Ended run(const Program& program);

} // namespace keptprogram
