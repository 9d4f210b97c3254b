#pragma once

namespace platform {

// Hands the heap's free pages back to the system. After a large transient allocation on a
// worker thread (a data file's whole JSON text), the allocator keeps the freed pages in that
// thread's arena; pool threads each keep their own, so a program that writes a large file now
// and then grows by a file's size per thread it happened to use. Call it where such a burst
// ends, never in a loop: it walks every arena.
void releaseFreedMemory();

// Has the allocator give every block of 4 MB or more pages of its own from the start: such a
// block grows by moving its pages (realloc remaps them) rather than by copying, and goes back to
// the system once freed. Left to itself, glibc serves blocks up to the largest one freed so far
// from its heap, where growing one copies it whole onto fresh pages: a multi-megabyte note's
// document, growing its text and paragraph tables as the note went in, copied 8 MB at a time
// within one step of the main thread. Call once, first thing in main().
void keepLargeBlocksMapped();

} // namespace platform
