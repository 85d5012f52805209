#pragma once
// SCaptionEx ("captionex") is the kit's caption under a name of the viewer's own. SCtrlPart
// ("part") is a caption filled with a sub-layout ("src": "TYPE:name", or a layout name alone)
// that hands the messages reaching it to a handler object, so a page can be written as a class
// of its own over a part of the main window.

#include <string>

#include "platform/soui/caption.h"

namespace SOUI {

class SHostWnd;
class SCtrlPart;

class SCaptionEx : public SCaption {
public:
    static constexpr const wchar_t* kClassName = L"captionex";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
};

// What a part hands on. A handler takes a message by marking the part's message handled
// (`GetPartCtrl()->SetMsgHandled(true)`); otherwise the part goes on with it.
class ISCtrlPartHandler {
public:
    ISCtrlPartHandler(SHostWnd* host, SCtrlPart* part) : host_(host), part_(part) {}
    virtual ~ISCtrlPartHandler() = default;
    virtual void OnInit() = 0;
    virtual void OnCommand(UINT notify_code, UINT control_id, LPARAM lparam) = 0;
    // Every message from WM_USER up.
    virtual LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) = 0;
    virtual LRESULT OnCopyData(WPARAM wparam, LPARAM lparam) = 0;
    virtual void OnTimer(UINT_PTR id);

    SHostWnd* GetHostWnd() const { return host_; }
    SCtrlPart* GetPartCtrl() const { return part_; }

private:
    SHostWnd* host_;
    SCtrlPart* part_;
};

class SCtrlPart : public SCaptionEx {
public:
    static constexpr const wchar_t* kClassName = L"part";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    // The handler is not owned and must outlive the part; it is initialised at once.
    void SetHandler(ISCtrlPartHandler* handler);
    const std::wstring& GetSource() const { return source_; }
    // Replaces the first child by the "include" of the named layout; an empty name does nothing.
    // False when the layout's contents could not be built (a layout that holds this part
    // again, directly or further in, fails the load).
    bool LoadSource(const std::wstring& src);

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    std::wstring source_;
    ISCtrlPartHandler* handler_ = nullptr;
};

}  // namespace SOUI
