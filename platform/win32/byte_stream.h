#pragma once
// Kernel objects that ReadFile and WriteFile work on: files and pipe ends.

#include "platform/win32/kernel_object.h"

namespace velmora::win32 {

class ByteStream : public KernelObject {
public:
    // Each sets the last error and returns false on failure.
    virtual bool Read(void* buffer, DWORD size, DWORD* done) = 0;
    virtual bool Write(const void* data, DWORD size, DWORD* done) = 0;
    virtual bool Flush() { return true; }
};

}  // namespace velmora::win32
