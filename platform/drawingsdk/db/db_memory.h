#pragma once
// Memory of database objects and of the database's large tables. A drawing holds hundreds of
// thousands of small objects; they are carved from stretches of regions that all threads share,
// and a freed object's memory goes to the next object of its size. Any thread may allocate and
// free.
//
// Object regions and the whole huge pages of large tables ask for huge pages, and their pages
// are backed ahead in one call (a huge page, or a whole table) rather than by a page fault for
// each 4 KB: under a hypervisor the first touch of every 4 KB page costs far more than its
// writes, while a huge page is backed and mapped at once. Threads share the regions' stretches
// front to back, so at most the one huge page at their end is partly unused; the end of a large
// table that fills only part of a huge page gets 4 KB pages.

#include <cstddef>

void* odDbAllocObject(std::size_t size);
void odDbFreeObject(void* p, std::size_t size) noexcept;
// The sizes the calling thread asked odDbAllocObject for, since it started: the difference
// across a piece of work is what objects made by it take.
std::size_t odDbObjectBytesAllocatedByThisThread();
// Gives back what the huge page at the end of the objects' memory holds unused, for a reader that
// has made all its objects: its pages were backed ahead. Objects made later there get 4 KB pages.
void odDbReleaseUnusedObjectMemory() noexcept;

// Zeroed memory for large arrays (handle tables, stub blocks).
void* odDbAllocLarge(std::size_t size);
// Makes memory for a large array of `size` bytes ready, on the calling thread, for the thread
// that will fill it: the first touch of a fresh page can cost far more than the writes to it.
// The next odDbAllocLarge of that size takes it; two such arrays wait at most.
void odDbPrepareLarge(std::size_t size);
void odDbFreeLarge(void* p, std::size_t size) noexcept;

// Memory for long lists that readers append to one item at a time (the database's order of
// objects), often made for more items than come. Lists of a huge page or more ask for huge pages
// throughout and get their pages as they are first written, a huge page at a time: a fault for
// each 4 KB costs far more, and room never written costs nothing. Smaller ones come from the heap.
// Not zeroed. Freed with odDbFreeLarge, like the large arrays.
void* odDbAllocList(std::size_t size);

// Asks for huge pages behind the whole huge pages inside [p, p + size): a large buffer from the
// heap that is about to be written front to back then gets its pages a huge page at a time
// instead of by a fault for each 4 KB.
void odDbAdviseHugePages(void* p, std::size_t size) noexcept;
