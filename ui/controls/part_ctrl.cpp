/*
 * Fills a caption with the children of a layout's include element and offers messages to an
 * attached handler before the caption sees them. A src attribute leads to LoadSource, which swaps
 * the first child for the new contents, and contents that cannot be built fail the surrounding
 * build. ProcessSwndMessage reads the part's message-handled flag after the handler returns to
 * learn whether the message was taken.
 */
#include "ui/controls/part_ctrl.h"

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/res_id.h"
#include "platform/soui/xml_source.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

bool SCaptionEx::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SCaption::IsClass(class_name);
}

// A handler that does not override this leaves its timers to the caption.
void ISCtrlPartHandler::OnTimer(UINT_PTR) { part_->SetMsgHandled(false); }

bool SCtrlPart::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SCaptionEx::IsClass(class_name);
}

void SCtrlPart::SetHandler(ISCtrlPartHandler* handler) {
    handler_ = handler;
    // Goes through ProcessSwndMessage to OnInit, so handler_ has to be set before it.
    SSendMessage(WM_INITDIALOG);
}

HRESULT SCtrlPart::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"src")) {
        if (!LoadSource(std::wstring(value))) FailBuild({});
        return S_FALSE;
    }
    return SCaptionEx::OnAttribute(name, value, loading);
}

bool SCtrlPart::LoadSource(const std::wstring& src) {
    if (src.empty()) return true;
    // At most one child goes per load; later siblings stay and move up, the next one becoming the
    // first.
    if (GetChildrenCount() > 0) DestroyChild(GetChild(0));
    source_ = src;
    std::wstring error;
    const SXmlSource* layout = SApplication::Get().LoadXml(ResourceId::Parse(src), error);
    if (!layout) return true;
    bool built = true;
    if (const pugi::xml_node include = layout->doc().child("include"))
        built = CreateChildrenFromSource(include, layout, src);
    RequestRelayout();
    return built;
}

bool SCtrlPart::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (handler_) {
        const bool known = message == WM_COPYDATA || message == WM_COMMAND || message == WM_TIMER ||
                           message == WM_INITDIALOG || message >= WM_USER;
        if (known) {
            // Cleared beforehand, so silence from the handler counts as not taken.
            SetMsgHandled(false);
            result = 0;
            if (message == WM_COPYDATA)
                result = handler_->OnCopyData(wparam, lparam);
            else if (message == WM_COMMAND)
                handler_->OnCommand(HIWORD(wparam), LOWORD(wparam), lparam);
            else if (message == WM_TIMER)
                handler_->OnTimer(wparam);
            else if (message == WM_INITDIALOG)
                handler_->OnInit();
            else
                result = handler_->OnMessage(message, wparam, lparam);
            if (IsMsgHandled()) return true;
            // Restores the flag, so the caption does not start from the false set for the handler.
            SetMsgHandled(true);
        }
    }
    return SCaptionEx::ProcessSwndMessage(message, wparam, lparam, result);
}

}  // namespace SOUI
