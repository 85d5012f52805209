// Plays another program that sends a window of the viewer a copy-data record meant only for the
// viewer's own windows: 536 bytes whose text pointer means nothing outside the sender.
//   record_sender <window class> <command code>
// Prints "answered 0" or "answered 1" once the window has handled the message.

#include <cstdio>
#include <cstdlib>

#include "foundation/copy_data.h"
#include "platform/win32/remote_windows.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    velmora::win32::EnableCrossProcessWindows();
    const HWND window = FindWindowW(velmora::win32::Utf8ToWide(argv[1]).c_str(), nullptr);
    if (!window) {
        std::puts("no window");
        return 3;
    }
    CopyDataRecord record;
    record.code = std::atoi(argv[2]);
    record.text = reinterpret_cast<const wchar_t*>(0x1000);
    std::printf("answered %d\n", SendCopyDataRecord(record, window, 0) ? 1 : 0);
    std::fflush(stdout);
    return 0;
}
