/*
 * Picks the ini key for a close reason, builds the path of the viewer's counter file and raises
 * the count stored there. CountClose hands NextCloseCount to the ini object, which applies it to
 * the key's text.
 */
#include "notifier/close_counter.h"

#include <limits>

#include "foundation/file_ini.h"
#include "foundation/number_text.h"
#include "foundation/sys_special_folder.h"
#include "notifier/popup_names.h"

const wchar_t* CloseCounterKey(CloseReason reason) {
    switch (reason) {
        case CloseReason::kClosed: return L"Close_Popup";
        case CloseReason::kAutoClosed: return L"Auto_Close";
        case CloseReason::kOpenedFile: return L"Open_File";
        case CloseReason::kSettings: return L"Common_Setting";
        case CloseReason::kNone: break;
    }
    // Reached for kNone and for a value outside the enumeration.
    return L"";
}

std::wstring CloseCounterFile(const std::wstring& viewerPath) {
    std::wstring folder = GetCommonAppDataDir();
    if (folder.empty()) return {};  // never a file relative to the working folder
    if (folder.back() != L'/') folder += L'/';
    // without a program name there is no data folder of the viewer's to count in
    const std::wstring dataFolder = GetPathStem(viewerPath);
    if (dataFolder.empty()) return {};
    return folder + dataFolder + L"/config.ini";
}

std::wstring NextCloseCount(const std::wstring& text) {
    const int32_t count = text.empty() ? 0 : TextToInt32(text);
    // Adding one to the largest value would overflow. Text read as 0, such as "x7", reaches 1
    // through the addition below.
    if (count < 0 || count == std::numeric_limits<int32_t>::max()) return L"1";
    return std::to_wstring(count + 1);
}

void CountClose(const std::wstring& counterFile, CloseReason reason) {
    if (counterFile.empty()) return;
    CFileIni ini;
    ini.SetFile(counterFile);
    ini.SetSection(L"TIPSERVER");
    // Checked only after the file is set, because kNone must still create a missing file.
    if (reason == CloseReason::kNone) return;
    ini.UpdateString(CloseCounterKey(reason), NextCloseCount);
}
