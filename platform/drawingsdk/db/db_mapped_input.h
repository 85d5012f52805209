#pragma once
// Input that readers read from a mapping of its own: a file mapped for reading, or a file's copy
// in anonymous memory. A reader that is done with part of its input says so; when that part lies
// in registered input, its whole pages leave the process's memory, so that a large file does not
// stay in memory beside everything read from it. A mapped file's pages read back the same when
// looked at again; a copy's read back as zeros, so a reader says so only of bytes it will not
// read again. Input that is not registered (a stream decoded from another format) is left as it
// is.

#include <cstddef>
#include <cstdint>

// Registers a read-only private mapping of a file, or a private copy of one, for as long as it
// lives.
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

// The reader is done with these bytes of its input: it will not read them again. Any thread may
// call it.
void odDbDoneWithInput(const uint8_t* begin, size_t size) noexcept;
