#pragma once
// SGifPlayer ("gifplayer"): plays the animation of a "gif" skin ("skin"), frame after frame
// at the frames' own pace, on its host's animation timeline. It starts by itself unless
// "autoStart" is 0. While it is stopped, hidden or its window is not shown it takes no frames,
// so it costs nothing; shown again, it goes on where it was.

#include "platform/soui/host_wnd.h"
#include "platform/soui/skin_gif.h"
#include "platform/soui/skin_ref.h"

namespace SOUI {

class SGifPlayer : public SWindow, public ITimelineHandler {
public:
    static constexpr const wchar_t* kClassName = L"gifplayer";

    ~SGifPlayer() override;
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // False for a name that is not a "gif" skin.
    bool SetSkin(std::wstring_view name);
    void Start();
    void Stop();
    bool IsPlaying() const { return playing_; }
    int GetFrame() const { return frame_; }
    // Whether the host's timeline drives the player now.
    bool IsTicking() const;

    void OnNextFrame() override;
    void OnContainerReady() override;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    CSize GetContentSize(int width_hint) override;
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnPaint(SRenderTarget& rt) override;

private:
    SSkinGif* Skin() const;
    bool Showing() const;
    void Tick(bool on);

    SkinRef skin_;
    bool auto_start_ = true;
    bool playing_ = false;
    int frame_ = 0;
    int loops_done_ = 0;
    std::uint64_t frame_shown_at_ = 0;  // on the message clock
};

}  // namespace SOUI
