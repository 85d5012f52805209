/*
 * Sums up a batch of files in two counts and a list of failures by reason. The constructor works
 * out the counts and hands the failures to the adapter, so both are ready before OnInitDialog puts
 * them into the controls. The main button, the close button and Esc end the dialog; the service
 * buttons run a callback and leave it open.
 */
#include "mainwindow/dialogs/dlg_tip_error.h"

#include <algorithm>

#include "foundation/format.h"
#include "platform/soui/event.h"
#include "platform/soui/list_view.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"

namespace SOUI {

SDlgTipError::SDlgTipError(const FailedFileMap& failures, int total, bool conversion, Services services)
    : SDlgCentred(L"LAYOUT:dlg_error_file"), conversion_(conversion), services_(std::move(services)) {
    adapter_->SetData(failures);
    // Counts files, not reasons: one reason with two files and one with a single file give 3.
    for (const auto& [reason, paths] : failures) failed_ += static_cast<int>(paths.size());
    // With 3 failed, a total of 5 gives 2, while a total of 1 would give -2 and is held at 0.
    succeeded_ = std::max(0, total - failed_);
}

void SDlgTipError::OnInitDialog() {
    if (auto* list = FindChildByName2<SListView>(L"error_list_view")) list->SetAdapter(adapter_);
    const wchar_t* format = conversion_ ? L"成功转换文件%d个，失败%d个，失败原因如下" : L"成功导入文件%d个，失败%d个，失败原因如下";
    if (SWindow* summary = FindChildByName(L"txt_failnum")) summary->SetWindowText(FormatWString(format, succeeded_, failed_));
    if (conversion_ && succeeded_ > 0) {
        if (SWindow* ok = FindChildByName(L"btn_ok")) {
            ok->SetWindowText(L"前往导出文件夹");
            // The new caption has another width, so the button has to be laid out again.
            ok->RequestRelayout();
        }
    }
}

bool SDlgTipError::OnFireEvent(EventArgs& args) {
    if (args.GetID() == EVT_CMD) {
        const std::wstring& name = args.NameFrom();
        if (name == L"btn_close") {
            EndDialog(IDCLOSE);
            return true;
        }
        if (name == L"btn_ok") {
            EndDialog(IDOK);
            return true;
        }
        if (name == L"btn_customer" || name == L"btn_ques_feedback") {
            const auto& service = name == L"btn_customer" ? services_.open_customer_service : services_.show_feedback;
            // Calling an empty std::function throws, so a service that was not given is skipped;
            // the click still counts as handled.
            if (service) service();
            return true;
        }
    }
    return SDlgCentred::OnFireEvent(args);
}

bool SDlgTipError::OnUnhandledKey(UINT key) {
    if (key == VK_ESCAPE) {
        EndDialog(IDCLOSE);
        return true;
    }
    return SDlgCentred::OnUnhandledKey(key);
}

}  // namespace SOUI
