/*
 * Sends and checks two kinds of WM_COPYDATA message, told apart by the tag in dwData. Records go
 * out as raw bytes with tag 0, while argument lists are packed into one UTF-16LE block with their
 * own tag. Both sends are synchronous, so the data needs to live only until SendMessageW returns.
 * The receiving functions check tag, size and pointer before they read the content.
 */
#include "foundation/copy_data.h"

#include "platform/win32/message_loop.h"
#include "platform/win32/remote_windows.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_constants.h"

bool SendCopyData(const void* data, DWORD size, HWND window, WPARAM wparam) {
    if (!window) return false;
    COPYDATASTRUCT copy;
    copy.dwData = 0;
    copy.cbData = size;
    copy.lpData = const_cast<void*>(data);
    return SendMessageW(window, WM_COPYDATA, wparam, reinterpret_cast<LPARAM>(&copy)) != 0;
}

bool SendCopyDataRecord(const CopyDataRecord& record, HWND window, WPARAM wparam) {
    return SendCopyData(&record, sizeof record, window, wparam);
}

const CopyDataRecord* ReceivedCopyDataRecord(const COPYDATASTRUCT* data) {
    if (!data || data->dwData != 0 || data->cbData != sizeof(CopyDataRecord) || !data->lpData) return nullptr;
    if (velmora::win32::RemoteSenderProcessId() != 0) return nullptr;  // its pointer means nothing here
    return static_cast<const CopyDataRecord*>(data->lpData);
}

// The arguments "open" and "a" become 8 characters, 16 bytes: four letters and a NUL, one letter
// and a NUL, then the closing NUL. An empty list is a single NUL.
std::string ArgumentHandOverBytes(const std::vector<std::wstring>& arguments) {
    std::wstring text;
    for (const auto& argument : arguments) text += argument + L'\0';
    text += L'\0';
    return velmora::win32::WideToUtf16Le(text);
}

bool SendArgumentHandOver(HWND window, const std::vector<std::wstring>& arguments) {
    if (!window) return false;
    const std::string bytes = ArgumentHandOverBytes(arguments);
    COPYDATASTRUCT copy;
    copy.dwData = kArgumentHandOverTag;
    copy.cbData = static_cast<DWORD>(bytes.size());
    copy.lpData = const_cast<char*>(bytes.data());
    return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)) != 0;
}

std::optional<std::vector<std::wstring>> ReceivedArgumentHandOver(const COPYDATASTRUCT* data) {
    // A null pointer is accepted when the size is 0; the result is then an empty list, not
    // nullopt.
    if (!data || data->dwData != kArgumentHandOverTag || (data->cbData && !data->lpData)) return std::nullopt;
    if (data->cbData > kMaxArgumentHandOverBytes) return std::nullopt;
    const std::wstring text = velmora::win32::Utf16LeToWide(data->lpData, data->cbData);
    std::vector<std::wstring> arguments;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(L'\0', start);
        // An empty argument looks just like the end of the list, so whatever follows it is not
        // read. For "open" and "a" the starts are 0, 5 and 7, and the NUL at 7 ends the loop.
        if (end == start) break;  // the empty string closes the list
        if (end == std::wstring::npos) {
            arguments.push_back(text.substr(start));  // a record cut short still ends at its size
            break;
        }
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}
