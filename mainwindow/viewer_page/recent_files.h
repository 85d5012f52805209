#pragma once
// Opening a file of the read history from the page's file menu. The entry is forgotten only
// when its file is gone: a file that exists but failed to open this time (locked, on a
// disconnected share, being written) stays in the history for another try.

#include <cstddef>
#include <string>

class CMdlFuntion;
class IViewerPageHost;

// The file menu's list of recent files: ten rows high when it has more than five entries, else
// five; a row's text starts 10 in and, past ten entries, keeps clear of the scroll bar.
struct RecentListSize {
    static constexpr int kWidth = 231;
    static constexpr int kRowHeight = 28;
    int height;     // in the menu's units, as the row height
    int textWidth;  // what a row's text may take
};
RecentListSize RecentListSizeFor(size_t entries);

void OpenRecentEntry(CMdlFuntion& module, IViewerPageHost& host, const std::wstring& path);
