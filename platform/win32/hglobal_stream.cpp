/*
 * Offers a block of global memory as a COM byte stream. CreateStreamOnHGlobal copies the block's
 * bytes into a vector, and reading, writing, seeking and resizing then work on that copy alone, so
 * writes do not reach the block. The stream keeps the handle only to free it, if asked to, on the
 * last Release.
 */
#include "platform/win32/hglobal_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Global memory blocks keep their size, so the stream works on its own copy of the bytes.
class HGlobalStream final : public IStream {
public:
    HGlobalStream(std::vector<BYTE> bytes, HGLOBAL memory, bool deleteOnRelease)
        : bytes_(std::move(bytes)), memory_(memory), deleteOnRelease_(deleteOnRelease) {}

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is kept in a local because the object no longer exists when it is returned.
        ULONG left = --refs_;
        if (left == 0) {
            if (deleteOnRelease_ && memory_ != nullptr) GlobalFree(memory_);
            delete this;
        }
        return left;
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* done) override {
        ULONG n = 0;
        // A position at or past the end reads 0 bytes. With 10 bytes and position 8, a request for
        // 4 copies 2, moves to 10 and returns S_FALSE.
        if (position_ < bytes_.size()) n = static_cast<ULONG>(std::min<std::uint64_t>(size, bytes_.size() - position_));
        if (n != 0) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        if (done) *done = n;
        return n == size ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* data, ULONG size, ULONG* done) override {
        try {
            // Writing past the end fills the gap with zeros: 3 bytes at position 6 of a 4-byte
            // stream give 9 bytes, with 4 and 5 zero. If growing fails, bytes and position stay as
            // they were.
            if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
        } catch (const std::exception&) {
            if (done) *done = 0;
            return STG_E_MEDIUMFULL;
        }
        if (size != 0) std::memcpy(bytes_.data() + position_, data, size);
        position_ += size;
        if (done) *done = size;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        std::int64_t base = 0;
        switch (origin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
            case STREAM_SEEK_END: base = static_cast<std::int64_t>(bytes_.size()); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        std::int64_t target = base + move.QuadPart;
        // A target past the end is allowed; the stream grows only when something is written there.
        if (target < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<std::uint64_t>(target);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override {
        try {
            // The position stays put even when the stream shrinks below it; reads then find
            // nothing.
            bytes_.resize(size.QuadPart);
        } catch (const std::exception&) {
            return STG_E_MEDIUMFULL;
        }
        return S_OK;
    }

private:
    ~HGlobalStream() override = default;

    std::vector<BYTE> bytes_;
    HGLOBAL memory_;
    bool deleteOnRelease_;
    // Starts at 1, the reference that the creator receives.
    std::atomic<ULONG> refs_{1};
    std::uint64_t position_ = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream) {
    if (stream == nullptr) return E_INVALIDARG;
    *stream = nullptr;
    std::vector<BYTE> bytes;
    if (memory != nullptr) {
        const auto* data = static_cast<const BYTE*>(GlobalLock(memory));
        if (data == nullptr) return E_INVALIDARG;
        try {
            bytes.assign(data, data + GlobalSize(memory));
        } catch (const std::exception&) {
            GlobalUnlock(memory);
            return E_OUTOFMEMORY;
        }
        GlobalUnlock(memory);
    }
    // On each failure the caller still owns the block; deleteOnRelease counts only once a stream
    // exists.
    auto* created = new (std::nothrow) HGlobalStream(std::move(bytes), memory, deleteOnRelease != FALSE);
    if (created == nullptr) return E_OUTOFMEMORY;
    *stream = created;
    return S_OK;
}
