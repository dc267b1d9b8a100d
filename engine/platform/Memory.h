#pragma once
// Handing freed heap memory back to the system.
//
// Building a level frees and allocates many small blocks; the C library keeps the
// freed pages for the process, so its resident memory follows the largest level
// built so far plus what is scattered between live blocks. ReleaseFreeMemory asks
// the allocator to return the free pages it holds (glibc: malloc_trim); it does
// nothing where the allocator has no such call. It walks the heap (about a
// millisecond), so it is called where a frame is already long: after a level is built.

namespace engine {

void ReleaseFreeMemory();

}  // namespace engine
