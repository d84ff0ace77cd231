// How the programs keep the memory they free.
//
// The store's reads and saves take and free buffers the size of the game file (6 MB for 10,000
// paragraphs) again and again. The C library returns such blocks to the system at once and takes
// fresh ones for the next read or save, and every page of fresh memory is a page fault, which
// costs far more than the copy into it on a virtual machine: a save then took 40 ms of CPU
// instead of 4, depending on which reads came before it. Kept, the freed blocks are reused.
#pragma once

#include <cstddef>

namespace velmora {

// Keeps freed blocks of up to 32 MB for reuse, and up to 512 MB of free memory at the top of the
// heap, instead of returning them to the system: the memory a program keeps is at most what it
// once used at its peak. Call once, first thing in main(). Nothing on a C library without these
// settings.
void keepFreedMemory();

// Asks for the memory from `data` on, `size` bytes, in 2 MB pages where the system gives them on
// request: a large buffer filled once (a file read whole, a table of every entry in it) then
// costs one page fault per 2 MB instead of one per 4 KB, which on a virtual machine costs more
// than the filling itself. Call before the memory is first written. Only a hint: nothing
// changes where the system has no such pages.
void preferLargePages(void* data, std::size_t size);

} // namespace velmora
