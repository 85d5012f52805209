#pragma once
// Internal: the desktop's clipboard, shared with other programs, as the display back end offers
// it to the process's clipboard. Only the thread that drives the display reaches it.

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/global_memory.h"
#include "platform/win32/window_types.h"

namespace velmora::win32::detail {

// What travels between programs: text and file lists.
struct DesktopClipboardContent {
    std::optional<std::wstring> text;
    std::vector<std::wstring> files;
};

class DesktopClipboard {
public:
    virtual ~DesktopClipboard() = default;
    // The program takes the desktop's clipboard and serves this content to whoever asks.
    virtual void Offer(const DesktopClipboardContent& content) = 0;
    // What another program holds on the desktop's clipboard, or nullopt while it is still what
    // this program offered (or nobody ever set it).
    virtual std::optional<DesktopClipboardContent> Foreign() = 0;
};

// The desktop's clipboard when the calling thread drives the display, else null.
DesktopClipboard* DesktopClipboardOfThisThread();

// A file list in the file-drop layout (CF_HDROP, WM_DROPFILES), the paths in order.
HGLOBAL MakeFileDrop(const std::vector<std::wstring>& paths, POINT point, bool non_client);
std::vector<std::wstring> FilesOfDrop(HGLOBAL drop);

}  // namespace velmora::win32::detail
