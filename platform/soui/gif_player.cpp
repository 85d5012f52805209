/*
 * Plays a gif skin by moving a frame index along the message clock. Start registers the player
 * with the host's timeline, which drives OnNextFrame; that advances the index and invalidates, and
 * OnPaint draws the frame. Whether it is playing and whether it is ticking are separate: a hidden
 * player gives up the timeline but still counts as playing, and its next paint registers it again.
 */
#include "platform/soui/gif_player.h"

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/window.h"

namespace SOUI {

namespace {

std::uint64_t Now() { return velmora::win32::GetMessageClock()->NowMs(); }

}  // namespace

// Keeps the host's timeline from holding a pointer to a destroyed player.
SGifPlayer::~SGifPlayer() { Tick(false); }

bool SGifPlayer::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

HRESULT SGifPlayer::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"skin")) {
        const std::wstring skin = Trim(value);
        // Checked before anything changes, so a refused name leaves the current animation running.
        // An empty name passes and clears the skin.
        if (!skin.empty() && !dynamic_cast<SSkinGif*>(SApplication::Get().GetSkin(skin, 100))) return E_INVALIDARG;
        skin_.Set(skin);
        frame_ = 0;
        loops_done_ = 0;
        frame_shown_at_ = Now();
        return S_OK;
    }
    // Only OnContainerReady reads this, so changing it later neither starts nor stops the player.
    if (EqualsNoCase(name, L"autoStart")) {
        auto_start_ = ParseBool(value);
        return S_FALSE;
    }
    return SWindow::OnAttribute(name, value, loading);
}

bool SGifPlayer::SetSkin(std::wstring_view name) { return SetAttribute(L"skin", name) == S_OK; }

// The static_cast relies on OnAttribute having let through only gif skins.
SSkinGif* SGifPlayer::Skin() const { return static_cast<SSkinGif*>(skin_.Get(GetScale())); }

void SGifPlayer::OnContainerReady() {
    if (auto_start_) Start();
}

// Continues from the frame where Stop left it, but counts the loops afresh. If the player is not
// showing, it stays off the timeline until OnPaint.
void SGifPlayer::Start() {
    if (playing_) return;
    playing_ = true;
    loops_done_ = 0;
    frame_shown_at_ = Now();
    Tick(Showing());
}

void SGifPlayer::Stop() {
    playing_ = false;
    Tick(false);
}

bool SGifPlayer::Showing() const {
    const SHostWnd* host = GetContainer();
    if (!host || !host->GetHwnd() || !IsVisible(true)) return false;
    return IsWindowVisible(host->GetHwnd()) && !IsIconic(host->GetHwnd());
}

bool SGifPlayer::IsTicking() const { return GetContainer() && GetContainer()->HasTimelineHandler(this); }

void SGifPlayer::Tick(bool on) {
    SHostWnd* host = GetContainer();
    if (!host) return;
    if (on)
        host->RegisterTimelineHandler(this);
    else
        host->UnregisterTimelineHandler(this);
}

void SGifPlayer::OnNextFrame() {
    SSkinGif* skin = Skin();
    if (!playing_ || !skin || skin->GetFrameCount() < 2 || !Showing()) {
        // Painting starts the frames again once the player shows.
        Tick(false);
        return;
    }
    const auto& frames = skin->GetAnimation()->Frames();
    const int loops = skin->GetAnimation()->Loops();
    const std::uint64_t now = Now();
    bool moved = false;
    // Catches up on a late call. With delays of 100, 200 and 300 ms and 350 ms gone since frame 0
    // appeared, it steps to frame 2 and keeps the remaining 50 ms. Adding each delay, instead of
    // taking the current time, keeps lateness from piling up.
    while (now - frame_shown_at_ >= static_cast<std::uint64_t>(frames[static_cast<std::size_t>(frame_)].delay_ms)) {
        const bool last = frame_ + 1 == static_cast<int>(frames.size());
        // 0 loops means forever. With 1, the player stops once the last frame has had its full
        // delay, and frame_ stays on that frame.
        if (last && loops > 0 && loops_done_ + 1 >= loops) {
            Stop();
            break;
        }
        frame_shown_at_ += static_cast<std::uint64_t>(frames[static_cast<std::size_t>(frame_)].delay_ms);
        if (last) ++loops_done_;
        frame_ = last ? 0 : frame_ + 1;
        moved = true;
    }
    if (moved) Invalidate();
}

CSize SGifPlayer::GetContentSize(int) {
    const SSkinGif* skin = Skin();
    return skin ? skin->GetSkinSize() : CSize();
}

// The "skin" attribute names the animation, so the background is the colour alone.
void SGifPlayer::OnEraseBkgnd(SRenderTarget& rt) {
    if (GetBkgndColor() != CR_INVALID) rt.FillSolidRect(GetWindowRect(), GetBkgndColor());
}

void SGifPlayer::OnPaint(SRenderTarget& rt) {
    if (const SSkinGif* skin = Skin()) skin->DrawFrame(rt, GetContentRect(), frame_);
    // Without the IsTicking test, each repaint would restart the frame's time, and a frame
    // repainted faster than its delay would never end.
    if (playing_ && !IsTicking()) {
        // Back in view after a pause: the time away does not count.
        frame_shown_at_ = Now();
        Tick(Showing());
    }
}

}  // namespace SOUI
