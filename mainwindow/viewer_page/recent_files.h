#pragma once
// Opening a file of the read history from the page's file menu. The entry is forgotten only
// when its file is gone: a file that exists but failed to open this time (locked, on a
// disconnected share, being written) stays in the history for another try.

#include <cstddef>
#include <string>

class CMdlFuntion;
class IViewerPageHost;

// The most rows the recent files sub-menu shows.
constexpr size_t kMaxRecentRows = 50;

void OpenRecentEntry(CMdlFuntion& module, IViewerPageHost& host, const std::wstring& path);
