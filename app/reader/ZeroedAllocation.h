#pragma once

// The reader's allocator (ZeroedAllocation.cpp) zeroes every block and
// reports the first allocation that fails as a NoMemory record.

namespace zeroedallocation {

// Sends the NoMemory record, once, however often it is called; safe from
// any thread, and allocates nothing.
void noteFailure();

} // namespace zeroedallocation
