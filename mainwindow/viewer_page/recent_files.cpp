#include "mainwindow/viewer_page/recent_files.h"

#include <filesystem>
#include <system_error>

#include "foundation/text_conversion.h"
#include "mainwindow/viewer_page/mdl_funtion.h"

void OpenRecentEntry(CMdlFuntion& module, IViewerPageHost& host, const std::wstring& path) {
    if (module.OpenRecentFile(path) == 0) return;
    std::error_code error;
    const bool exists = std::filesystem::exists(std::filesystem::path(W2Utf8(path)), error);
    // An error asking (a share that does not answer) says nothing about the file: keep it.
    if (!exists && !error) host.ForgetRecentFile(path);
}

RecentListSize RecentListSizeFor(size_t entries) {
    constexpr int kScrollBarWidth = 7, kTextIndent = 10;
    return {RecentListSize::kRowHeight * (entries > 5 ? 10 : 5),
            RecentListSize::kWidth - (entries > 10 ? kScrollBarWidth : 0) - kTextIndent};
}
