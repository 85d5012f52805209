/*
 * Keeps a layout's theme styles on the application's style stack, swaps the tooltip and restores a
 * minimum height after a display change. The stack is given the address of the host's own pool, so
 * the pool is popped before it is cleared, reloaded or destroyed. A flag records the push, which
 * lets the clean-up run any number of times.
 */
#include "ui/framework/framework_host.h"

#include "platform/soui/application.h"
#include "platform/soui/host_wnd.h"
#include "platform/win32/window.h"
#include "ui/framework/theme.h"
#include "ui/framework/tooltip_manager.h"

namespace SOUI {

SFrameworkHost::SFrameworkHost(SHostWnd& host, std::wstring layout)
    : SDpiHandler(host), host_(host), layout_(std::move(layout)), theme_style_name_(GetThemeStyleName()) {}

SFrameworkHost::~SFrameworkHost() { UnregisterStyles(); }

void SFrameworkHost::UnregisterStyles() {
    if (styles_registered_) SApplication::Get().StylePools().Pop(&styles_);
    styles_registered_ = false;
    styles_.Clear();
}

void SFrameworkHost::LoadThemeStyles() {
    // A repeated load starts from an empty, popped pool, so classes of two themes do not mix.
    UnregisterStyles();
    if (layout_.empty()) return;
    std::wstring error;
    const SXmlSource* source = SApplication::Get().LoadXml(ResourceId::Parse(layout_), error);
    if (!source) return;  // the kit's creation reports it
    ApplyThemeStyle(source->doc().document_element().child("themeStyle"), theme_style_name_, &styles_);
    if (!styles_.empty()) {
        SApplication::Get().StylePools().Push(&styles_);
        styles_registered_ = true;
    }
}

void SFrameworkHost::InstallTooltip(SMessageLoop& loop) {
    if (replace_tooltip_) InstallMgrTooltip(host_, loop);
}

void SFrameworkHost::RemoveTooltip() {
    if (replace_tooltip_) RemoveMgrTooltip(host_);
}

void SFrameworkHost::OnDisplayChange(LPARAM screen_size) {
    const CSize min = host_.GetMinSize(host_.GetHostScale());
    // A minimum of zero in either direction switches the rule off.
    if (min.cx == 0 || min.cy == 0) return;
    const LONG screen_width = LOWORD(screen_size), screen_height = HIWORD(screen_size);
    RECT window;
    ::GetWindowRect(host_.GetHwnd(), &window);
    const LONG width = window.right - window.left, height = window.bottom - window.top;
    // Height alone triggers the resize; a window that is merely too narrow stays as it is. With a
    // minimum of 800x600 on a 1024x560 screen, a 700x500 window becomes 800x560.
    if (height >= min.cy) return;
    const LONG new_width = width >= min.cx ? width : (min.cx < screen_width ? min.cx : screen_width);
    const LONG new_height = min.cy < screen_height ? min.cy : screen_height;
    MoveWindow(host_.GetHwnd(), window.left, window.top, new_width, new_height, TRUE);
}

}  // namespace SOUI
