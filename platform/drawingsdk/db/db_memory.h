#pragma once
// Memory of database objects and of the database's large tables. A drawing holds hundreds of
// thousands of small objects; they are carved from 2 MB blocks that the kernel may back with huge
// pages (one page fault per 4 KB costs more than reading the object), and a freed object's memory
// goes to the next object of its size. Any thread may allocate and free.

#include <cstddef>

void* odDbAllocObject(std::size_t size);
void odDbFreeObject(void* p, std::size_t size) noexcept;

// Zeroed memory for large arrays (handle tables, stub blocks), huge pages where possible.
void* odDbAllocLarge(std::size_t size);
void odDbFreeLarge(void* p, std::size_t size) noexcept;

// Asks for huge pages behind the whole huge pages of a large buffer that is about to be filled
// (a standard container's, say): far fewer page faults.
void odDbPreferHugePages(void* p, std::size_t size) noexcept;
