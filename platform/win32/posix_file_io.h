#pragma once
// Loops over read(2) and write(2) that finish the whole request or report failure.

#include <cstddef>

bool WriteAllBytes(int fd, const void* data, std::size_t length);
// Reads up to length bytes, stopping early only at the end of the file; returns the count read,
// or -1 on a read error.
long long ReadAllBytes(int fd, void* data, std::size_t length);
