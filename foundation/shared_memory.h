#pragma once
// A named block of memory shared between processes of the user. Offsets of the positional
// operations count UTF-16 units (two bytes each); a read or write that would leave the block is
// refused.

#include <string>

#include "platform/win32/base_types.h"

class CSharedMemory {
public:
    CSharedMemory() = default;
    CSharedMemory(int size, const std::wstring& name) : size_(size), name_(name) {}
    ~CSharedMemory();
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;

    int GetSize() const { return size_; }
    bool SetSize(int size);
    const std::wstring& GetName() const { return name_; }
    bool SetName(const std::wstring& name);

    bool Create();
    bool Create(int size, const std::wstring& name);
    bool Open(bool createWhenMissing);
    bool Open(const std::wstring& name);
    // A literal name must not turn into the bool of the other form.
    bool Open(const wchar_t* name) { return Open(std::wstring(name ? name : L"")); }
    bool Write(const void* bytes, int length, bool createWhenMissing);
    bool WriteAt(const void* bytes, int length, int offset, bool createWhenMissing);
    bool Read(void* destination, int length);
    bool ReadAt(void* destination, int length, int offset);

private:
    HANDLE mapping_ = nullptr;
    int size_ = 0;
    std::wstring name_;
};
