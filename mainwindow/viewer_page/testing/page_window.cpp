/*
 * Puts the real page and command module into a small frame window with recorded answers in place
 * of the main window. Create must succeed before Open, which reads a file into a new console,
 * makes it current and refreshes the module so that the page picks it up. The consoles are owned
 * here, while the host holds plain pointers to them, which sets the order of the teardown.
 */
#include "mainwindow/viewer_page/testing/page_window.h"

#include "app/startup/global_ui_defs.h"
#include "drawing/drawing_resources.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/win32.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/framework_resources.h"

std::map<std::string, std::string> ViewerPageTestResourceFiles();

namespace {

// Builds the frame's XML in memory: 800 by 600 gives width="800px" height="600px" around one part
// that loads the page's layout. The global skins and styles come last because they are looked up
// by resource name in the providers added before.
bool AddFrameLayout(SOUI::SApplication& app, int width, int height, std::wstring& error) {
    const std::string layout = "<SOUI resize=\"1\" width=\"" + std::to_string(width) + "px\" height=\"" +
                               std::to_string(height) +
                               "px\" title=\"看图\"><root><part name=\"part_funtion\" size=\"-2,-2\" "
                               "src=\"LAYOUT:page_funtion\"/></root></SOUI>";
    auto frame = std::make_unique<SOUI::SResProviderEmbedded>();
    if (!frame->Init({{"uires.idx", R"(<resource><LAYOUT><file name="page_frame" path="frame.xml"/></LAYOUT></resource>)"},
                      {"frame.xml", layout}},
                     error))
        return false;
    app.AddResProvider(std::move(frame));
    auto viewer = std::make_unique<SOUI::SResProviderEmbedded>();
    if (!viewer->Init(ViewerPageTestResourceFiles(), error)) return false;
    app.AddResProvider(std::move(viewer));
    // The viewer's shared skins and styles, the page's among them, as the program loads them.
    return LoadGlobalUiDef(app, GlobalUiDefKind::kSkin, L"UIDEFGLOBAL:global_skin") &&
           LoadGlobalUiDef(app, GlobalUiDefKind::kStyle, L"UIDEFGLOBAL:global_style");
}

}  // namespace

PageWindow::PageWindow(int width, int height, const std::wstring& dataFolder)
    : width_(width), height_(height), dataFolder_(dataFolder) {}

PageWindow::~PageWindow() {
    // The window goes first, while the page that handles its part still exists. The page follows
    // before the frame and module it was built on, and the consoles go after them, once the host
    // no longer points at one.
    if (frame_ && IsWindow(frame_->GetHwnd())) frame_->DestroyWindow();
    page_.reset();
    frame_.reset();
    module_.reset();
    host_.current = nullptr;
    consoles_.clear();
    kit_.reset();
}

bool PageWindow::Create(std::wstring& error) {
    kit_ = std::make_unique<SOUI::SApplication>(L"VelmoraViewerPage");
    kit_->SetRealWndHandler(&views_);
    SOUI::RegisterViewerControls(*kit_);
    if (!AddFrameworkResources(*kit_) || !AddDrawingResources(*kit_) || !AddFrameLayout(*kit_, width_, height_, error)) {
        // Just AddFrameLayout fills in a reason itself; when one of the other steps fails, the
        // text is taken from the application object.
        if (error.empty()) error = kit_->LastError();
        return false;
    }
    module_ = std::make_unique<CMdlFuntion>(host_, dataFolder_);
    frame_ = std::make_unique<SOUI::SHostWnd>(L"LAYOUT:page_frame");
    if (!frame_->Create(nullptr, WS_OVERLAPPEDWINDOW, 0, 40, 40, 0, 0)) {
        error = kit_->LastError();
        return false;
    }
    auto* part = frame_->FindChildByName2<SOUI::SCtrlPart>(L"part_funtion");
    if (!part) {
        error = L"the frame has no part_funtion";
        return false;
    }
    // The page needs the frame and its part, so it is made after the window. The module gets it as
    // its view before commands are registered.
    page_ = std::make_unique<CUIFuntion>(*module_, host_, frame_.get(), part);
    part->SetHandler(page_.get());
    module_->SetView(page_.get());
    module_->RegisterCommands();
    host_.owner = frame_->GetHwnd();
    frame_->ShowWindow(SW_SHOW);
    frame_->UpdateLayout();
    return true;
}

bool PageWindow::Open(const std::wstring& path, std::wstring& error) {
    auto console = std::make_unique<CCadConsole>();
    // A failed read drops the new console on return and leaves the current drawing and the host's
    // list as they were.
    if (!console->GetCadData()->ReadDrawingFile(path)) {
        error = console->GetCadData()->GetErrorText();
        return false;
    }
    consoles_.push_back(std::move(console));
    host_.consoles.push_back(consoles_.back().get());
    host_.current = consoles_.back().get();
    module_->Refresh();
    frame_->UpdateLayout();
    return true;
}

void PageWindow::SetCurrent(size_t index) {
    // An index past the opened drawings is ignored and the current one stays.
    if (index >= consoles_.size()) return;
    host_.current = consoles_[index].get();
    module_->Refresh();
}

void PageWindow::Settle(int milliseconds) {
    const DWORD end = GetTickCount() + DWORD(milliseconds);
    // GetMessageW blocks on an empty queue, so a 20 ms timer keeps waking it to let the deadline
    // be checked. Without it a quiet window would wait past the end.
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
    MSG msg;
    while (GetTickCount() < end && GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, tick);
}
