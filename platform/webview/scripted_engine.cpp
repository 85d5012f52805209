/*
 * Stands in for a browser engine in memory: calls on a page are recorded or kept as state, and
 * loads and resizes reach WebPageEvents before the call returns. A load stays open after Load
 * until FinishLoad or FailLoad ends it, reporting the address loaded last.
 */
#include "platform/webview/scripted_engine.h"

#include <cstdint>
#include <cstring>

namespace velmora::webview {

void ScriptedWebPage::Load(const std::string& url) {
    loads_.push_back(url);
    url_ = url;
    succeeded_ = false;
    events_.OnUrlChanged(url);
}

void ScriptedWebPage::FinishLoad(bool succeeded) {
    // Set before the event, so a handler that asks LoadSucceeded gets the new result.
    succeeded_ = succeeded;
    events_.OnLoadFinished(url_, succeeded);
}

void ScriptedWebPage::FailLoad() {
    succeeded_ = false;
    events_.OnLoadFailed(url_);
}

void ScriptedWebPage::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    events_.OnPaintUpdated(0, 0, width, height);
}

void ScriptedWebPage::CopyPixels(void* bits, int pitch) {
    const std::uint32_t colour = settings_.transparent ? 0 : settings_.background;
    for (int y = 0; y < height_; ++y) {
        // The pitch counts bytes, so the row is found before the cast to pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(bits) + std::ptrdiff_t{y} * pitch);
        for (int x = 0; x < width_; ++x) row[x] = colour;
    }
}

bool ScriptedWebPage::Mouse(unsigned message, int x, int y, unsigned flags) {
    inputs_.push_back({message, x, y, flags});
    return true;
}

bool ScriptedWebPage::Wheel(int x, int y, int delta, unsigned flags) {
    // The delta fills the high word: 120 with flags 0x08 is recorded as 0x00780008.
    inputs_.push_back({0x020A /* WM_MOUSEWHEEL */, x, y, flags | (static_cast<unsigned>(delta) << 16)});
    return true;
}

bool ScriptedWebPage::Key(unsigned message, unsigned code, unsigned flags) {
    inputs_.push_back({message, static_cast<int>(code), 0, flags});
    return true;
}

void ScriptedWebPage::Caret(int& x, int& y, int& width, int& height) const {
    x = caret_.x;
    y = caret_.y;
    width = caret_.width;
    height = caret_.height;
}

std::unique_ptr<WebPage> ScriptedWebEngine::CreatePage(WebPageEvents& events, const PageSettings& settings) {
    auto page = std::make_unique<ScriptedWebPage>(events);
    page->ApplySettings(settings);
    // Not owned: valid only while the caller keeps the returned page.
    last_ = page.get();
    ++made_;
    return page;
}

}  // namespace velmora::webview
