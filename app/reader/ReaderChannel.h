#pragma once

// The reader's end of the channel to the window (app/PictureChannel.h):
// each record sent whole, one at a time from whatever thread, allocating
// nothing.

#include "app/PictureChannel.h"

#include <cstddef>
#include <initializer_list>

namespace readerchannel {

// Takes the channel the window gave, a pipe on picturechannel::kDescriptor.
// Until then, and in a program without one, nothing is sent.
bool open();

bool send(picturechannel::Tag tag, std::initializer_list<picturechannel::Field> fields, const void* payload = nullptr,
          std::size_t bytes = 0);

// The NoMemory record, sent once however often this is called.
void noteNoMemory();

// The Peak record: the most this program held resident, as the kernel
// counted it.
void sendPeak();

// Says that memory ran out, and the peak, and ends the reader at once.
[[noreturn]] void endOutOfMemory();

// Says that a thread could not be started, for the system's reason
// `error`, and the peak, and ends the reader at once.
[[noreturn]] void endWithoutThreads(int error);

} // namespace readerchannel
