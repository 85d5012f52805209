#include "platform/win32/hglobal_stream.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

struct HGLOBAL__ {
  std::vector<BYTE> bytes;
  int locks = 0;
};

namespace {

// Handles given out and not yet freed, so a stale or foreign handle is refused.
std::mutex g_blocksMutex;
std::unordered_set<HGLOBAL> g_blocks;

bool IsLive(HGLOBAL memory) {
  std::lock_guard lock(g_blocksMutex);
  return memory != nullptr && g_blocks.count(memory) != 0;
}

class HGlobalStream final : public IStream {
 public:
  HGlobalStream(HGLOBAL memory, bool deleteOnRelease) : memory_(memory), deleteOnRelease_(deleteOnRelease) {}

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      if (deleteOnRelease_) GlobalFree(memory_);
      delete this;
    }
    return left;
  }

  HRESULT Read(void* buffer, ULONG size, ULONG* done) override {
    auto& bytes = memory_->bytes;
    ULONG n = 0;
    if (position_ < bytes.size()) n = static_cast<ULONG>(std::min<std::uint64_t>(size, bytes.size() - position_));
    if (n != 0) std::memcpy(buffer, bytes.data() + position_, n);
    position_ += n;
    if (done) *done = n;
    return n == size ? S_OK : S_FALSE;
  }

  HRESULT Write(const void* data, ULONG size, ULONG* done) override {
    auto& bytes = memory_->bytes;
    try {
      if (position_ + size > bytes.size()) bytes.resize(position_ + size);
    } catch (const std::bad_alloc&) {
      if (done) *done = 0;
      return STG_E_MEDIUMFULL;
    }
    if (size != 0) std::memcpy(bytes.data() + position_, data, size);
    position_ += size;
    if (done) *done = size;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::int64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
      case STREAM_SEEK_END: base = static_cast<std::int64_t>(memory_->bytes.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    std::int64_t target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::uint64_t>(target);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    try {
      memory_->bytes.resize(size.QuadPart);
    } catch (const std::exception&) {
      return STG_E_MEDIUMFULL;
    }
    return S_OK;
  }

  HGLOBAL memory() const { return memory_; }

 private:
  ~HGlobalStream() override = default;

  HGLOBAL memory_;
  bool deleteOnRelease_;
  std::atomic<ULONG> refs_{1};
  std::uint64_t position_ = 0;
};

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  (void)flags;  // memory is always zeroed and never really moves
  HGLOBAL memory = new (std::nothrow) HGLOBAL__;
  if (memory == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  try {
    memory->bytes.resize(bytes);
  } catch (const std::exception&) {
    delete memory;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(g_blocksMutex);
  g_blocks.insert(memory);
  return memory;
}

LPVOID GlobalLock(HGLOBAL memory) {
  if (!IsLive(memory)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++memory->locks;
  // A zero-size block still gives a usable, unique pointer.
  return memory->bytes.empty() ? static_cast<LPVOID>(memory) : memory->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  if (!IsLive(memory) || memory->locks == 0) return FALSE;
  return --memory->locks != 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) { return IsLive(memory) ? memory->bytes.size() : 0; }

HGLOBAL GlobalFree(HGLOBAL memory) {
  if (memory == nullptr) return nullptr;
  {
    std::lock_guard lock(g_blocksMutex);
    if (g_blocks.erase(memory) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return memory;
    }
  }
  delete memory;
  return nullptr;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream) {
  if (stream == nullptr) return E_INVALIDARG;
  *stream = nullptr;
  if (memory == nullptr) {
    memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (memory == nullptr) return E_OUTOFMEMORY;
  } else if (!IsLive(memory)) {
    return E_INVALIDARG;
  }
  auto* created = new (std::nothrow) HGlobalStream(memory, deleteOnRelease != FALSE);
  if (created == nullptr) return E_OUTOFMEMORY;
  *stream = created;
  return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* memory) {
  auto* hglobal = dynamic_cast<HGlobalStream*>(stream);
  if (hglobal == nullptr || memory == nullptr) return E_INVALIDARG;
  *memory = hglobal->memory();
  return S_OK;
}
