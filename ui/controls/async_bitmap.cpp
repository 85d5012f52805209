/*
 * Turns image bytes or a file into a picture the paint can show, cut to a circle when the target
 * asks for it. A load drops the held picture, then Store copies the target under mutex_, decodes
 * unlocked and locks again to publish the result. The state word has its own mutex, so AddBits and
 * HasBits do not wait for a paint that holds mutex_.
 */
#include "ui/controls/async_bitmap.h"

#include <fstream>
#include <iterator>

#include "foundation/native_path.h"
#include "platform/soui/bitmap.h"
#include "ui/helpers/image_helpers.h"

namespace SOUI {

std::uint32_t CASyncBitmap::AddBits(std::uint32_t bits) {
    std::lock_guard lock(state_mutex_);
    return CStateUtil::AddBits(bits);
}

bool CASyncBitmap::HasBits(std::uint32_t bits) const {
    std::lock_guard lock(state_mutex_);
    return CStateUtil::HasBits(bits);
}

void CASyncBitmap::SetHasSource(bool has_source) {
    // The flag flips before the lock is taken, so a GetBitmap that runs while this waits already
    // gives null.
    has_source_ = has_source;
    std::lock_guard lock(mutex_);
    if (!has_source) picture_.reset();
}

void CASyncBitmap::SetTarget(int shape, const CRect& rect) {
    std::lock_guard lock(mutex_);
    shape_ = shape;
    target_ = rect;
}

// Takes no lock itself: mutex_ is not recursive, and the caller already holds it through Lock.
std::shared_ptr<SBitmap> CASyncBitmap::GetBitmap() const { return has_source_ ? picture_ : nullptr; }

bool CASyncBitmap::LoadFromMemory(const void* bytes, std::size_t length) {
    if (!has_source_) {
        std::lock_guard lock(mutex_);
        return picture_ != nullptr;
    }
    {
        // The block ends the lock before Store, which takes mutex_ itself and would otherwise
        // deadlock.
        std::lock_guard lock(mutex_);
        picture_.reset();
    }
    if (!bytes || length == 0) return false;
    return Store(bytes, length);
}

bool CASyncBitmap::LoadFromFile(const std::wstring& path) {
    if (!has_source_) {
        std::lock_guard lock(mutex_);
        return picture_ != nullptr;
    }
    {
        std::lock_guard lock(mutex_);
        picture_.reset();
    }
    std::ifstream file(NativePath(path), std::ios::binary);
    if (!file) return false;
    const std::string bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>{});
    return Store(bytes.data(), bytes.size());
}

// Decoding and the circle cut run outside the lock, so the paint never waits for them.
bool CASyncBitmap::Store(const void* bytes, std::size_t length) {
    CRect target;
    int shape;
    {
        std::lock_guard lock(mutex_);
        target = target_;
        shape = shape_;
    }
    std::shared_ptr<SBitmap> picture = KitBitmapFromMemory(bytes, length);
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return false;
    if (shape == kShapeCircle) {
        std::unique_ptr<Gdiplus::Bitmap> image(KitBitmapToImage(picture.get()));
        std::unique_ptr<Gdiplus::Bitmap> circle(MakeCircleBitmap(image.get(), target.Width(), target.Height()));
        // A failed cut gives false rather than storing the uncut picture.
        picture = circle ? ImageToKitBitmap(circle.get()) : nullptr;
        if (!picture) return false;
    }
    std::lock_guard lock(mutex_);
    picture_ = std::move(picture);
    return true;
}

}  // namespace SOUI
