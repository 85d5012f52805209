#pragma once
// An animated picture (GIF) decoded into its frames: each frame the whole picture as it shows
// at that moment, with how long it stays. Decoding may run on any thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/soui/bitmap.h"

namespace SOUI {

struct SAnimationFrame {
    std::shared_ptr<SBitmap> image;
    int delay_ms;
};

class SAnimation {
public:
    static constexpr int kDefaultDelayMs = 100;

    // A GIF (a still picture of another format gives one frame); null with a message otherwise.
    static std::shared_ptr<SAnimation> Decode(const std::string& bytes, std::wstring& error);

    const std::vector<SAnimationFrame>& Frames() const { return frames_; }
    CSize Size() const { return frames_.front().image->Size(); }
    // How often the frames play: 0 for ever.
    int Loops() const { return loops_; }

private:
    std::vector<SAnimationFrame> frames_;
    int loops_ = 0;
};

}  // namespace SOUI
