#pragma once
// The window system's parts for child helper programs: named mutexes, pipes, registry
// writes, shared files and memory, job objects and cross-process windows.

#include "testing/child_parts.h"

namespace velmora::win32 {

// These parts and the common ones.
testing::ChildParts Win32ChildParts();

}  // namespace velmora::win32
