#include "convert/cnv_dialog_prompts.h"

#include "app/controller/dlg_importing.h"
#include "app/controller/file_pick.h"
#include "convert/cnv_batch_report.h"
#include "foundation/folders.h"
#include "mainwindow/dialogs/centred_dialog.h"
#include "mainwindow/dialogs/dlg_tip_error.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/message_box.h"
#include "platform/win32/shell_execute.h"
#include "ui/dialogs/dlg_file_sel.h"
#include "ui/framework/message_dialog.h"

namespace {

// "导出成功": a fixed layout with nothing to fill in, shown centred on the conversion window.
class SDlgConvertFinished final : public SOUI::SDlgCentred {
public:
    explicit SDlgConvertFinished(std::wstring line)
        : SOUI::SDlgCentred(L"LAYOUT:dlg_tip_convert_finish"), line_(std::move(line)) {}

protected:
    void OnInitDialog() override {
        if (SOUI::SWindow* text = FindChildByName(L"txt_tip")) text->SetWindowText(line_);
    }

private:
    std::wstring line_;
};

class CnvDialogPrompts final : public ICnvPrompts {
public:
    void ReportBatch(const CnvBatchSummary& summary, const CCnvOptions& options, int pageId) override {
        StatParams::Instance().ReportConvertResult(MakeConvertBatchReport(summary, options, pageId));
    }

    void ShowBusyTip(HWND owner) override {
        SOUI::SDlgTipChina tip(L"提示", L"确定", L"");
        tip.AddLine(L"正在执行转换任务\n请在转换完成后再执行此操作");
        tip.DoModal(owner);
    }

    bool Confirm(HWND owner, const std::wstring& line) override {
        SOUI::SDlgTipChina question(L"提示", L"确定", L"取消");
        question.AddLine(line);
        return question.DoModal(owner) == 1;
    }

    std::vector<std::wstring> PickFiles(HWND owner, const std::vector<CFileFormat>& formats) override {
        return ShowOpenFilesDialog(formats, owner);
    }

    std::vector<std::wstring> PickFolderFiles(HWND owner) override { return SelectFolderFiles(owner); }

    std::vector<std::wstring> DroppedPaths(HDROP drop) override {
        std::vector<std::wstring> dropped;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
            dropped.push_back(path);
        }
        return GetDroppedPaths(dropped);
    }

    void RunCheckProgress(HWND owner, ITask2UI& checker, int fileCount) override {
        SDlgImporting progress(&checker, fileCount);
        progress.DoModal(owner);
    }

    bool ShowFailures(HWND owner, const CnvFailures& failures, int fileCount, CnvSummaryKind kind) override {
        SOUI::SDlgTipError summary(failures, fileCount, kind == kSummaryConverting);
        return summary.DoModal(owner) == 1;
    }

    bool ShowFinished(HWND owner, const CnvBatchSummary& summary) override {
        SDlgConvertFinished finished(FinishedLine(summary));
        return finished.DoModal(owner) == IDOK;
    }

    void OpenFolder(HWND owner, const std::wstring& folder) override {
        // The output folder chosen but not written to yet opens as the empty folder it will be.
        CreateDirectories(folder);
        ShellExecuteW(owner, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }

    std::wstring PickOutputFolder(HWND owner, const std::wstring& start) override {
        CDlgFileSel picker;
        picker.SetPickFolders(1).SetMultiSelect(false).SetFolder(start);
        if (picker.DoModal(owner) != DLG_RET_OK || picker.GetPaths().empty()) return {};
        return picker.GetPaths().front();
    }

    void RevealFile(const std::wstring& path) override { RevealInExplorer(path); }
};

}  // namespace

std::shared_ptr<ICnvPrompts> MakeCnvDialogPrompts() { return std::make_shared<CnvDialogPrompts>(); }
