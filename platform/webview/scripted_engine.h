#pragma once
// A small engine for tests without a display: its pages load nothing by themselves; the test
// ends their loads, calls their bound functions as a page script would, and sees what they
// were given (addresses, scripts, input).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/webview/web_engine.h"

namespace velmora::webview {

class ScriptedWebPage : public WebPage {
public:
    explicit ScriptedWebPage(WebPageEvents& events) : events_(events) {}

    // --- the test's side
    void FinishLoad(bool succeeded);
    void FailLoad();
    // A call by the page's own document, or by a frame of `origin` inside it; the value is what
    // the page's script gets back (none: undefined).
    std::optional<std::wstring> CallFromPage(const std::string& name, const std::vector<std::wstring>& args) {
        return CallFromFrame(url_, name, args);
    }
    std::optional<std::wstring> CallFromFrame(const std::string& origin, const std::string& name,
                                              const std::vector<std::wstring>& args) {
        return events_.OnBoundCall(origin, name, args);
    }
    void AskForNewWindow(const std::string& url) { events_.OnNewWindow(url); }
    void SetContentSize(int width, int height) {
        content_width_ = width;
        content_height_ = height;
    }
    void SetCursorType(int type) { cursor_type_ = type; }
    const std::vector<std::string>& Loads() const { return loads_; }
    const std::vector<std::string>& Scripts() const { return scripts_; }
    int Stops() const { return stops_; }
    const PageSettings& Settings() const { return settings_; }
    struct Input {
        unsigned message;
        int x;
        int y;
        unsigned flags;
    };
    const std::vector<Input>& Inputs() const { return inputs_; }
    bool Focused() const { return focused_; }

    // --- WebPage
    void Load(const std::string& url) override;
    void StopLoading() override { ++stops_; }
    bool LoadSucceeded() const override { return succeeded_; }
    std::string Url() const override { return url_; }
    void RunScript(const std::string& script) override { scripts_.push_back(script); }
    void Resize(int width, int height) override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int ContentWidth() const override { return content_width_; }
    int ContentHeight() const override { return content_height_; }
    // The background colour everywhere.
    void CopyPixels(void* bits, int pitch) override;
    bool Mouse(unsigned message, int x, int y, unsigned flags) override;
    bool Wheel(int x, int y, int delta, unsigned flags) override;
    bool Key(unsigned message, unsigned code, unsigned flags) override;
    void SetFocus(bool focused) override { focused_ = focused; }
    int CursorType() const override { return cursor_type_; }
    void SetCaret(int x, int y, int width, int height) { caret_ = {x, y, width, height}; }
    void Caret(int& x, int& y, int& width, int& height) const override;
    void ApplySettings(const PageSettings& settings) override { settings_ = settings; }

private:
    WebPageEvents& events_;
    PageSettings settings_;
    std::vector<std::string> loads_;
    std::vector<std::string> scripts_;
    std::vector<Input> inputs_;
    std::string url_;
    bool succeeded_ = false;
    int stops_ = 0;
    int width_ = 0;
    int height_ = 0;
    int content_width_ = 0;
    int content_height_ = 0;
    int cursor_type_ = 0;
    bool focused_ = false;
    struct {
        int x, y, width, height;
    } caret_{0, 0, 0, 0};
};

class ScriptedWebEngine : public WebEngine {
public:
    std::unique_ptr<WebPage> CreatePage(WebPageEvents& events, const PageSettings& settings) override;
    // The page made last; pages are owned by their views.
    ScriptedWebPage* LastPage() const { return last_; }
    int PagesMade() const { return made_; }

private:
    ScriptedWebPage* last_ = nullptr;
    int made_ = 0;
};

}  // namespace velmora::webview
