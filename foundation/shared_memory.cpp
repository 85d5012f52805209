/*
 * Keeps one mapping handle to a named block and moves bytes in and out of it by copying. Create
 * makes the block from the stored size and name, Open attaches to one that exists, and a handle
 * must be held before a read can succeed. Each read or write maps the whole block afresh, checks
 * the range against that view, copies and unmaps, so no pointer into the block outlives a call.
 */
#include "foundation/shared_memory.h"

#include <cstring>

#include "platform/win32/file_mapping.h"

namespace {

// One view of a whole block, unmapped when it goes out of scope.
class BlockView {
public:
    BlockView(HANDLE mapping, DWORD access) : view_(static_cast<char*>(MapViewOfFile(mapping, access, 0, 0, 0))) {
        MEMORY_BASIC_INFORMATION info{};
        // The size is asked of the mapping, since an object that only opened the block by name
        // still has a size_ of 0.
        if (view_ && VirtualQuery(view_, &info, sizeof info) != 0) size_ = info.RegionSize;
    }
    ~BlockView() {
        if (view_) UnmapViewOfFile(view_);
    }
    BlockView(const BlockView&) = delete;
    BlockView& operator=(const BlockView&) = delete;

    // The bytes at a position counted in UTF-16 units, or null when they leave the block.
    char* At(int offset, int length) const {
        if (!view_ || offset < 0 || length < 0) return nullptr;
        const std::size_t start = static_cast<std::size_t>(offset) * 2;
        // Testing start first keeps size_ - start from wrapping below zero. With 4096 bytes
        // mapped, offset 2000 starts at byte 4000 and leaves room for 96.
        if (start > size_ || static_cast<std::size_t>(length) > size_ - start) return nullptr;
        return view_ + start;
    }

private:
    char* view_;
    std::size_t size_ = 0;
};

}  // namespace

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
    // No file on disk stands behind the block. If a mapping of this name already exists, the
    // system returns a handle to it, which counts as success here.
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
    // An object stays with its first name, but may be given the same one again, for instance after
    // a failed attempt.
    if (name.empty() || (!name_.empty() && name_ != name)) return false;
    name_ = name;
    return Open(false);
}

bool CSharedMemory::Write(const void* bytes, int length, bool createWhenMissing) {
    return WriteAt(bytes, length, 0, createWhenMissing);
}

bool CSharedMemory::WriteAt(const void* bytes, int length, int offset, bool createWhenMissing) {
    if (!mapping_ && !(createWhenMissing && Create())) return false;
    const BlockView view(mapping_, FILE_MAP_READ | FILE_MAP_WRITE);
    char* target = view.At(offset, length);
    if (!target) return false;
    std::memcpy(target, bytes, static_cast<std::size_t>(length));
    return true;
}

bool CSharedMemory::Read(void* destination, int length) { return ReadAt(destination, length, 0); }

bool CSharedMemory::ReadAt(void* destination, int length, int offset) {
    if (!mapping_) return false;
    const BlockView view(mapping_, FILE_MAP_READ);
    const char* source = view.At(offset, length);
    if (!source) return false;
    std::memcpy(destination, source, static_cast<std::size_t>(length));
    return true;
}
