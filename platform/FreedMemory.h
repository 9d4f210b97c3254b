#pragma once

namespace platform {

// Hands the heap's free pages back to the system. After a large transient allocation on a
// worker thread (a data file's whole JSON text), the allocator keeps the freed pages in that
// thread's arena; pool threads each keep their own, so a program that writes a large file now
// and then grows by a file's size per thread it happened to use. Call it where such a burst
// ends, never in a loop: it walks every arena.
void releaseFreedMemory();

} // namespace platform
