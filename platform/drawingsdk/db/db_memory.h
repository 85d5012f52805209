#pragma once
// Memory of database objects and of the database's large tables. A drawing holds hundreds of
// thousands of small objects; they are carved from 2 MB blocks, and a freed object's memory goes
// to the next object of its size. Any thread may allocate and free.
//
// The blocks are aligned so that a kernel which hands out huge pages unasked may back them with
// huge pages it has free, but huge pages are never asked for: a page fault in memory advised for
// them waits while the kernel compacts memory to make one, and on a machine whose memory is full
// of file cache, as most are after a while, that costs several times the page faults it saves,
// the more so when several reading threads fault at once. Pages are asked for in stretches
// instead (one call backs 256 KB of a block, or a whole large array), which costs the kernel far
// less than a page fault for each 4 KB.

#include <cstddef>

void* odDbAllocObject(std::size_t size);
void odDbFreeObject(void* p, std::size_t size) noexcept;
// The sizes the calling thread asked odDbAllocObject for, since it started: the difference
// across a piece of work is what objects made by it take.
std::size_t odDbObjectBytesAllocatedByThisThread();

// Zeroed memory for large arrays (handle tables, stub blocks).
void* odDbAllocLarge(std::size_t size);
// Makes memory for a large array of `size` bytes ready, on the calling thread, for the thread
// that will fill it: the first touch of a fresh page can cost far more than the writes to it.
// The next odDbAllocLarge of that size takes it; two such arrays wait at most.
void odDbPrepareLarge(std::size_t size);
void odDbFreeLarge(void* p, std::size_t size) noexcept;
