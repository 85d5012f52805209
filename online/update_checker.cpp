/*
 * Offers the user a newer version and, on consent or when the configuration forces it, starts the
 * updater. CheckForUpdate compares the announced version with the running one, asks, finds the
 * program's path and only then builds the command line from UpdaterOptions. Configuration and
 * product values come through sources_ and messages go through show_, so the second constructor
 * can replace both. Unless the updater was started the check returns false, in the forced case
 * too.
 */
#include "online/update_checker.h"

#include <unistd.h>

#include "app/core/data_folder.h"
#include "foundation/path_parts.h"
#include "foundation/text_conversion.h"
#include "online/account_mgr.h"
#include "online/version_compare.h"
#include "platform/partners/morvane_export.h"
#include "platform/programs/updater_launch.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"
#include "ui/framework/message_dialog.h"

namespace {

// Building a std::wstring from a null pointer is undefined, so a missing value becomes an empty
// string here.
std::wstring Text(const wchar_t* text) { return text ? text : L""; }

// The configuration's value as a decimal integer; missing or not a number counts as 0.
long DecimalValue(const wchar_t* text) {
    if (!text) return 0;
    wchar_t* end = nullptr;
    // Trailing text is ignored: "1x" gives 1, while "abc" leaves end at text and gives 0.
    const long value = std::wcstol(text, &end, 10);
    return end == text ? 0 : value;
}

// The config path is copied, but the two interfaces are only pointed to and must outlive the
// checker.
UpdateSources AccountSources() {
    CBLLAccountMgr& account = CBLLAccountMgr::Instance();
    return {account.GetServerConfig(), account.GetProductInfo(), account.GetConfigPath()};
}

}  // namespace

int ShowUpdateNotice(HWND owner, const UpdateNotice& notice) {
    SOUI::SDlgTipChina dialog(notice.title, notice.ok_text, notice.no_text);
    dialog.AddLine(notice.line);
    return static_cast<int>(dialog.DoModal(owner));
}

CUpdateChecker::CUpdateChecker() : CUpdateChecker(AccountSources(), ShowUpdateNotice) {}

CUpdateChecker::CUpdateChecker(UpdateSources sources, UpdateNoticeShower show)
    : sources_(std::move(sources)), show_(std::move(show)) {}

int CUpdateChecker::Show(HWND owner, const std::wstring& line, const std::wstring& ok, const std::wstring& no) const {
    return show_(owner, {L"提示", line, ok, no});
}

std::map<std::wstring, std::wstring> CUpdateChecker::UpdaterOptions(const std::wstring& appServerBase,
                                                                    const std::wstring& programPath) const {
    std::map<std::wstring, std::wstring> options = {
        {L"/urlbasemain", appServerBase},
        {L"/verinfo", Text(sources_.product->GetVersionInfo())},
        {L"/appfile", programPath},
        {L"/ppid", std::to_wstring(::getpid())},
        {L"/oversea", L"0"},
    };
    // The usual path is derived from the program's file name. The comparison is by plain text, so
    // another spelling of the same path is still passed as /inipath.
    const std::wstring defaultConfig =
        GetCommonAppDataFolder() + L"/" + GetFileNamePart(programPath, false) + L"/config.ini";
    if (sources_.config_path != defaultConfig) options[L"/inipath"] = sources_.config_path;
    return options;
}

bool CUpdateChecker::CheckForUpdate(HWND owner, const std::wstring& appServerBase, bool showUpToDate) {
    // A missing version becomes an empty string, which compares as 0, so a configuration without
    // one offers no update.
    const std::wstring latest = Text(sources_.config->GetLatestVersion());
    const std::wstring current = Text(sources_.product->GetVersion());
    if (CompareVersions(latest, current) <= 0) {
        if (showUpToDate) Show(owner, L"当前已是最新版！", L"确认");
        return false;
    }
    const bool forced = DecimalValue(sources_.config->GetValue(L"ForceUpdate")) > 0;
    if (owner) SetForegroundWindow(owner);
    const int answer = Show(owner, L"检测到新版本，是否关闭软件并更新？", L"更新", forced ? L"" : L"取消");
    // Without force only the first button, 1, goes on. A forced update also goes on when the
    // dialog was merely closed.
    if (answer != 1 && !forced) return false;

    const std::wstring programPath = Utf82W(velmora::win32::ProgramPath());
    if (programPath.empty()) {
        Show(owner, L"Error:无法获取本产品路径", L"确认");
        return false;
    }
    // A value that could end its quotes (and slip another option in) starts nothing.
    const auto parameters = velmora::programs::UpdaterParameters(UpdaterOptions(appServerBase, programPath));
    const std::wstring updater = Utf82W(velmora::programs::UpdaterProgramPath());
    // ShellExecuteW reports success with a value above 32. Refused parameters take
    // SE_ERR_ACCESSDENIED, which is below that, and so end in the same notice as a failed start.
    const auto result = parameters ? reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", updater.c_str(),
                                                                             parameters->c_str(), nullptr, SW_SHOW))
                                   : SE_ERR_ACCESSDENIED;
    if (result > 32) return true;
    Show(owner, L"Error:无法启动更新器," + std::to_wstring(result), L"确认");
    return false;
}
