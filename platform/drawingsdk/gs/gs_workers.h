#pragma once
// Threads kept for the whole process that run the parts of a job side by side. Starting threads
// anew for every picture costs more than painting it on a loaded machine (milliseconds for a
// handful), waking kept ones a fraction of that.

#include <cstddef>
#include <functional>

// Calls part(i) once for every i below `parts`, on up to `threads` threads at once, and returns
// when all are done. Part 0 runs on the calling thread, which then helps with the others. Parts
// may run their own jobs this way. The first exception a part throws is thrown again here, once
// every part has run.
void odgsRunParts(std::size_t parts, unsigned threads, const std::function<void(std::size_t)>& part);
