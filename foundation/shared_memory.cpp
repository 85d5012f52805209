#include "foundation/shared_memory.h"

#include <cstring>

#include "platform/win32/file_mapping.h"

CSharedMemory::~CSharedMemory() {
    if (mapping_) CloseHandle(mapping_);
}

bool CSharedMemory::SetSize(int size) {
    if (size_ > 0) return false;
    size_ = size;
    return true;
}

bool CSharedMemory::SetName(const std::wstring& name) {
    if (!name_.empty()) return false;
    name_ = name;
    return true;
}

bool CSharedMemory::Create() {
    if (size_ <= 0 || name_.empty()) return false;
    if (mapping_) return true;
    mapping_ =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size_), name_.c_str());
    return mapping_ != nullptr;
}

bool CSharedMemory::Create(int size, const std::wstring& name) {
    if (size_ > 0 && !name_.empty()) return false;
    size_ = size;
    name_ = name;
    return Create();
}

bool CSharedMemory::Open(bool createWhenMissing) {
    if (mapping_) return true;
    if (name_.empty()) return false;
    mapping_ = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name_.c_str());
    if (mapping_) return true;
    return createWhenMissing && Create();
}

bool CSharedMemory::Open(const std::wstring& name) {
    if (name.empty() || (!name_.empty() && name_ != name)) return false;
    name_ = name;
    return Open(false);
}

bool CSharedMemory::Write(const void* bytes, int length, bool createWhenMissing) {
    return WriteAt(bytes, length, 0, createWhenMissing);
}

bool CSharedMemory::WriteAt(const void* bytes, int length, int offset, bool createWhenMissing) {
    if (!mapping_ && !(createWhenMissing && Create())) return false;
    auto* view = static_cast<char*>(MapViewOfFile(mapping_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (!view) return false;
    std::memcpy(view + static_cast<std::size_t>(offset) * 2, bytes, static_cast<std::size_t>(length));
    UnmapViewOfFile(view);
    return true;
}

bool CSharedMemory::Read(void* destination, int length) { return ReadAt(destination, length, 0); }

bool CSharedMemory::ReadAt(void* destination, int length, int offset) {
    if (!mapping_) return false;
    const auto* view = static_cast<const char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    if (!view) return false;
    std::memcpy(destination, view + static_cast<std::size_t>(offset) * 2, static_cast<std::size_t>(length));
    UnmapViewOfFile(view);
    return true;
}
