// The conversion window driven as a user drives it on the desktop: pointer and keys through the
// X server, the window's own loop taking them. Page numbers typed into a PDF row, and the
// buttons that open folders, with a recording program in place of the desktop opener.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "convert/cnv_check.h"
#include "convert/cnv_dialog_prompts.h"
#include "convert/cnv_ui.h"
#include "convert/dlg_convert.h"
#include "convert/model_test_support.h"
#include "convert/testing/convert_app.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/mc_list_view.h"
#include "platform/win32/display.h"
#include "platform/win32/window.h"
#include "testing/x_desktop.h"

namespace {

namespace fs = std::filesystem;
using SOUI::SWindow;

// The fakes' answers, but folders and files shown through the desktop as the program shows them.
class DesktopPrompts : public convert_test::FakePrompts {
public:
    void OpenFolder(HWND owner, const std::wstring& folder) override { real_->OpenFolder(owner, folder); }
    void RevealFile(const std::wstring& path) override { real_->RevealFile(path); }

private:
    std::shared_ptr<ICnvPrompts> real_ = MakeCnvDialogPrompts();
};

// An environment variable set for the time of a test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ConvertWindowByHand : public convert_test::ModelTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !desktop_.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        ModelTest::SetUp();
        ASSERT_TRUE(kit_.ok) << W2Utf8(kit_.error);
    }
    void TearDown() override {
        window_.reset();
        if (desktop_.connected() && std::getenv("DISPLAY")) ModelTest::TearDown();
    }
    void Open(std::shared_ptr<convert_test::FakePrompts> prompts) {
        prompts_ = std::move(prompts);
        window_ = std::make_unique<SOUI::SDlgConvert>(prompts_);
        ASSERT_TRUE(window_->Create()) << W2Utf8(kit_.app.LastError());
        for (int mode = 0; mode <= 4; ++mode) window_->Model(mode)->Options().outDir = OutDir();
        window_->ShowNear(nullptr);
        Settle(300);
        desktop_.FocusWindow(velmora::win32::NativeWindowId(window_->GetHwnd()));
    }
    // Runs the program's loop for a while: its filters first, as its own loop does.
    void Settle(int milliseconds) {
        const DWORD end = GetTickCount() + DWORD(milliseconds);
        const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
        MSG msg;
        while (GetTickCount() < end && GetMessageW(&msg, nullptr, 0, 0)) {
            if (kit_.app.GetMsgLoop().PreTranslateMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        KillTimer(nullptr, tick);
    }
    SWindow* PageElement(const wchar_t* name) {
        return window_->Model(window_->CurrentMode())->PageUi()->Page()->FindChildByName(name);
    }
    SWindow* Cell(int row, const wchar_t* name) {
        auto* list = dynamic_cast<SOUI::SListView*>(PageElement(L"lst_file"));
        SOUI::SItemPanel* panel = list ? list->GetItemPanel(row) : nullptr;
        return panel ? panel->FindChildByName(name) : nullptr;
    }
    // A press and release over the middle of the element, through the X server.
    void ClickOn(SWindow* element) {
        ASSERT_NE(element, nullptr);
        const SOUI::CRect rect = element->GetWindowRect();
        const auto window = desktop_.Geometry(velmora::win32::NativeWindowId(window_->GetHwnd()));
        desktop_.MovePointer(window.x + (rect.left + rect.right) / 2, window.y + (rect.top + rect.bottom) / 2);
        Settle(100);
        desktop_.Click(1);
        Settle(200);
    }
    void Press(unsigned long key) {
        desktop_.Key(key, true);
        desktop_.Key(key, false);
    }
    // Into the row's page edit: the text there is cleared and the digits typed; a press on the
    // row's page count ends the edit.
    void TypeIntoPageEdit(int row, const wchar_t* edit, const std::string& digits) {
        ClickOn(Cell(row, edit));
        Press(XK_End);
        for (int i = 0; i < 12; ++i) Press(XK_BackSpace);
        desktop_.Type(digits);
        Settle(200);
        ClickOn(Cell(row, L"txt_pagesize"));
    }
    CCnvModel& Row(int mode, int row) { return *window_->Model(mode)->List().Row(row); }

    velmora::testing::XDesktop desktop_;
    convert_test::ConvertApp kit_;
    std::unique_ptr<SOUI::SDlgConvert> window_;
};

TEST_F(ConvertWindowByHand, PageNumbersAreTypedIntoAPdfRowAndAReversedRangeIsRefused) {
    Open(std::make_shared<convert_test::FakePrompts>());
    window_->SwitchMode(kCnvPdf2Cad);
    window_->Model(kCnvPdf2Cad)->AddFiles({Sample("convert/five_pages.pdf")});
    Settle(300);

    const struct {
        const wchar_t* edit;
        const char* typed;
        int first, last;
    } steps[] = {
        {L"txt_pagestart", "3", 3, 5},
        {L"txt_pageend", "4", 3, 4},
        {L"txt_pageend", "4294967298", 3, 5},  // past 32 bits: clamped, not wrapped to 2
        {L"txt_pagestart", "9", 5, 5},
        {L"txt_pagestart", "4", 4, 5},
        {L"txt_pageend", "2", 4, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        TypeIntoPageEdit(0, step.edit, step.typed);
        EXPECT_EQ(Row(kCnvPdf2Cad, 0).firstPage, step.first);
        EXPECT_EQ(Row(kCnvPdf2Cad, 0).lastPage, step.last);
    }
    EXPECT_EQ(Cell(0, L"txt_pagestart")->GetWindowText(), L"4");

    // Merged and split alike, the first page above the last is refused with a message.
    for (const wchar_t* mode : {L"rd_merge_pdf", L"rd_split_pdf"}) {
        SCOPED_TRACE(W2Utf8(mode));
        ClickOn(PageElement(mode));
        ClickOn(PageElement(L"btn_start_convert"));
        PumpUntil([&] { return !window_->Model(kCnvPdf2Cad)->IsRunning(); });
        EXPECT_EQ(Row(kCnvPdf2Cad, 0).state, kRowFailed);
        EXPECT_EQ(Row(kCnvPdf2Cad, 0).errorText, kReversedPageRangeText);
    }
    EXPECT_EQ(prompts_->finished, 0);
    EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(ConvertWindowByHand, OpenFolderButtonsHandTheFolderToTheDesktopOpener) {
    // The opener found on the PATH records each call's arguments, one per line; no session bus,
    // so a file is shown through its folder.
    const fs::path bin = env_.tempDir() / "bin";
    const fs::path log = env_.tempDir() / "opened.txt";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" << log.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    ScopedVariable path("PATH", bin.string() + ":" + std::getenv("PATH"));
    ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const auto opened = [&](std::size_t calls) {
        std::vector<std::string> lines;
        for (int i = 0; i < 100 && lines.size() < 2 * calls; ++i) {
            Settle(50);
            lines.clear();
            std::ifstream file(log);
            for (std::string line; std::getline(file, line);) lines.push_back(line);
        }
        return lines;
    };

    Open(std::make_shared<DesktopPrompts>());
    // A folder whose name a shell would take apart, not made yet.
    const std::string folder = (Out() / "导出 $(touch x); 'a'").string();
    window_->Model(kCnvCad2Pdf)->Options().outDir = Utf82W(folder) + L"/";
    window_->Model(kCnvCad2Pdf)->RefreshUI();
    ClickOn(PageElement(L"btn_open_dir"));  // 打开文件夹
    EXPECT_EQ(opened(1), (std::vector<std::string>{"1", folder + "/"}));

    window_->Model(kCnvCad2Pdf)->AddFiles(Drawings({"plan.dxf"}));
    Settle(200);
    ClickOn(PageElement(L"btn_start_convert"));
    PumpUntil([&] { return !window_->Model(kCnvCad2Pdf)->IsRunning(); });
    ASSERT_EQ(Row(kCnvCad2Pdf, 0).state, kRowSucceeded);
    // 前往导出文件夹, then the row's open-location button: the folder of its output.
    EXPECT_EQ(opened(2), (std::vector<std::string>{"1", folder + "/", "1", folder}));
    Settle(200);
    ClickOn(Cell(0, L"btn_file"));
    EXPECT_EQ(opened(3), (std::vector<std::string>{"1", folder + "/", "1", folder, "1", folder}));
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

}  // namespace
