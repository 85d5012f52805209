#pragma once
// Files that readers read mapped into memory. A reader that is done with part of its input says
// so; when that part lies in a file mapped for reading, its whole pages leave the process's
// memory (the file is still there: a look at them again reads them back), so that a large file
// does not stay in memory beside everything read from it. Input that is not a mapped file (a
// copy in memory, a stream decoded from another format) is left as it is.

#include <cstddef>
#include <cstdint>

// Registers a read-only private mapping of a file for as long as it lives.
class OdDbMappedInput {
public:
    OdDbMappedInput(const uint8_t* data, size_t size);
    ~OdDbMappedInput();
    OdDbMappedInput(const OdDbMappedInput&) = delete;
    OdDbMappedInput& operator=(const OdDbMappedInput&) = delete;

private:
    const uint8_t* data_;
    size_t size_;
};

// The reader will not need these bytes of its input soon. Any thread may call it.
void odDbDoneWithInput(const uint8_t* begin, size_t size) noexcept;
