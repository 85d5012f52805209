#pragma once
// CASyncBitmap: the picture of an image window, shared between its download tasks, which
// decode and shape it on a worker, and the paint, which draws it. The picture, the shape and
// the size a circle picture is made at are guarded by the holder's lock; the paint holds the
// lock while it draws (Lock, GetBitmap, Unlock).

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/state_util.h"
#include "platform/soui/soui_types.h"

namespace SOUI {

class SBitmap;

class CASyncBitmap : public CStateUtil {
public:
    // State bit: a download attempt stored a picture.
    static constexpr std::uint32_t kPictureStored = 1;
    static constexpr int kShapeCircle = 0;
    static constexpr int kShapeNone = 1;

    // The state word is written on the worker and read on the UI thread.
    std::uint32_t AddBits(std::uint32_t bits) override;
    bool HasBits(std::uint32_t bits) const override;

    // Without a source the held picture is dropped at once and loads store nothing.
    void SetHasSource(bool has_source);
    void SetTarget(int shape, const CRect& rect);

    // Both drop the held picture first; true when a picture was decoded and stored (a body or
    // file that is no picture leaves none and gives false).
    bool LoadFromMemory(const void* bytes, std::size_t length);
    bool LoadFromFile(const std::wstring& path);

    // The held picture, or null; call between Lock and Unlock.
    std::shared_ptr<SBitmap> GetBitmap() const;
    void Lock() const { mutex_.lock(); }
    void Unlock() const { mutex_.unlock(); }

private:
    bool Store(const void* bytes, std::size_t length);

    mutable std::mutex state_mutex_;
    mutable std::mutex mutex_;
    std::atomic<bool> has_source_{true};
    CRect target_;
    std::shared_ptr<SBitmap> picture_;
    int shape_ = kShapeNone;
};

}  // namespace SOUI
