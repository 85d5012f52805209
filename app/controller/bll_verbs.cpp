// The command-line verbs, the hand-off file the popup writes, and the keyboard shortcuts.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/controller/bll_main.h"
#include "app/controller/mgr_reader.h"
#include "app/core/base64_path.h"
#include "commands/console/cad_console.h"
#include "foundation/desktop_utilities.h"
#include "foundation/hook_manager.h"
#include "foundation/native_path.h"
#include "foundation/path_queries.h"
#include "foundation/sys_special_folder.h"
#include "platform/win32/input.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "ui/framework/ui_registry.h"

namespace {

// A hand-off token is what the popup makes: 16 ASCII letters or digits, nothing else, so it
// can only name a file inside the hand-off folder.
bool IsHandOffToken(const std::wstring& token) {
    return token.size() == 16 && std::all_of(token.begin(), token.end(), [](wchar_t c) {
               return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
           });
}

// The length of the path's resolved form; 0 when it names nothing.
std::size_t LongPathLength(const std::wstring& path) {
    if (path.empty()) return 0;
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(NativeFsPath(path), error);
    return error ? 0 : WidePath(resolved).size();
}

constexpr std::size_t kMaxHandOffPath = 200;

}  // namespace

std::wstring CBllMain::HandOffFolder() {
    std::wstring folder = GetCommonAppDataDir();
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    return folder + L"Velmora/temp/";
}

void CBllMain::QueueCommandArgs(const std::vector<std::wstring>& args) {
    if (args.size() >= 2) hand_overs_.push_back(args);
}

void CBllMain::HandleCommandVerb() {
    while (!hand_overs_.empty()) {
        std::vector<std::wstring> args = hand_overs_.front();
        if (open_batch_ && (args[0] == L"doubleClickFile" || args[0] == L"previewcad")) {
            hand_overs_.pop_front();
            reader_->JoinBatch(PathsToOpen(args), DeliverTo(open_batch_));
            continue;
        }
        if (open_batch_ || UiRegistry::Instance().HasOpenDialogs()) {
            // The batch posts the verbs again when it ends.
            if (!open_batch_) RunVerbsWhenNoDialogs();
            return;
        }
        hand_overs_.pop_front();
        RunVerb(args);
    }
}

void CBllMain::RunVerbsWhenNoDialogs() {
    if (verbs_wait_for_dialogs_) return;
    verbs_wait_for_dialogs_ = true;
    // The registry outlives the controller: the controller alive then is asked.
    UiRegistry::Instance().WhenNoDialogs([] {
        CBllMain* controller = instance_;
        if (!controller) return;
        controller->verbs_wait_for_dialogs_ = false;
        if (IMainWindow* main = controller->main_window_.get(); main && main->GetHwnd())
            PostMessageW(main->GetHwnd(), kMsgRunVerbs, 0, 0);
    });
}

std::vector<std::wstring> CBllMain::PathsToOpen(const std::vector<std::wstring>& args) {
    if (args[0] == L"doubleClickFile") return {args[1]};
    if (args[0] != L"previewcad") return {};
    // An empty or unreadable hand-off file opens nothing; of a list, the first.
    std::vector<std::wstring> list = ReadPathListFile(args[1]);
    if (list.size() > 1) list.resize(1);
    return list;
}

void CBllMain::RunVerb(const std::vector<std::wstring>& args) {
    const std::wstring& verb = args[0];
    HWND main = main_window_ ? main_window_->GetHwnd() : nullptr;
    if (verb == L"doubleClickFile" || verb == L"previewcad") {
        const std::vector<std::wstring> paths = PathsToOpen(args);
        if (!paths.empty()) OpenFile(paths.front());
        if (main) ActivateWindow(main, nullptr);
    } else if (verb == L"commonset") {
        // The token names a hand-off file nobody reads here; it goes all the same.
        ReadPathListFile(args[1]);
        if (main) ActivateWindow(main, nullptr);
        if (parts_) parts_->RunOptionsDialog(*options_, 0, 0);
    } else {
        ReadPathListFile(args[1]);
    }
}

std::vector<std::wstring> CBllMain::ReadPathListFile(const std::wstring& token) {
    std::vector<std::wstring> paths;
    if (!IsHandOffToken(token)) return paths;
    const std::wstring folder = HandOffFolder();
    if (!IsDirectory(folder)) return paths;
    const std::wstring file = folder + token;
    if (!PathExists(file)) return paths;
    {
        std::ifstream stream(NativePath(file), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        for (std::wstring& path : DecodeHandOffLines(text)) {
            if (LongPathLength(path) > kMaxHandOffPath) continue;
            if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
        }
    }
    std::error_code error;
    std::filesystem::remove(NativeFsPath(file), error);
    return paths;
}

void CBllMain::InstallShortcutHook() {
    if (hook_installed_) return;
    // The hook manager keeps its callbacks for the whole process: one that reaches whichever
    // controller is alive is added once.
    static bool callback_added = false;
    if (!callback_added) {
        HookManager::Instance().AddKeyboardCallback([](DWORD vk, DWORD scan, DWORD flags, DWORD, ULONG_PTR) {
            if (instance_ && instance_->hook_installed_) instance_->OnShortcutKey(vk, scan, flags);
        });
        callback_added = true;
    }
    HookManager::Instance().Install(WH_KEYBOARD_LL);
    hook_installed_ = true;
}

void CBllMain::RemoveShortcutHook() {
    if (!hook_installed_) return;
    HookManager::Instance().Uninstall();
    hook_installed_ = false;
}

void CBllMain::OnShortcutKey(DWORD vk, DWORD, DWORD flags) {
    // A shortcut acts once, when its key goes down, and only on keys typed into our windows.
    if (flags & LLKHF_UP) return;
    HWND front = GetForegroundWindow();
    if (!front || !IsWindow(front)) return;
    std::shared_ptr<CCadConsole> current = open_list_.Current();
    if (vk == VK_ESCAPE && current) current->CancelCommand();
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (vk == 'O' && control) {
        OpenFilesByDialog();
        return;
    }
    if (vk == 'S' && control && current && CurrentModule() && CurrentModule()->GetPageId() == kPageViewer &&
        viewer_page_) {
        viewer_page_->SaveCurrent();
    }
}
