#pragma once
// The shell's file open and save dialogs (made with CoCreateInstance): answered by a responder
// (scripted in tests and headless runs), else by the desktop's file chooser when a display is
// present. The owner is disabled while a dialog is up.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/com.h"
#include "platform/win32/shell_item.h"
#include "platform/win32/window_types.h"

constexpr DWORD FOS_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD FOS_STRICTFILETYPES = 0x00000004;
constexpr DWORD FOS_NOCHANGEDIR = 0x00000008;
constexpr DWORD FOS_PICKFOLDERS = 0x00000020;
constexpr DWORD FOS_FORCEFILESYSTEM = 0x00000040;
constexpr DWORD FOS_NOVALIDATE = 0x00000100;
constexpr DWORD FOS_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD FOS_PATHMUSTEXIST = 0x00000800;
constexpr DWORD FOS_FILEMUSTEXIST = 0x00001000;
constexpr DWORD FOS_CREATEPROMPT = 0x00002000;
constexpr DWORD FOS_NOREADONLYRETURN = 0x00008000;
constexpr DWORD FOS_DONTADDTORECENT = 0x02000000;
constexpr DWORD FOS_FORCESHOWHIDDEN = 0x10000000;

struct COMDLG_FILTERSPEC {
    LPCWSTR pszName;
    LPCWSTR pszSpec;  // patterns separated by ';', such as "*.dwg;*.dxf"
};

inline constexpr CLSID CLSID_FileOpenDialog{
    0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
inline constexpr CLSID CLSID_FileSaveDialog{
    0xC0B4E2F3, 0xBA21, 0x4773, {0x8D, 0xBA, 0x33, 0x5E, 0xC9, 0x46, 0xEB, 0x8B}};

class IModalWindow : public IUnknown {
public:
    static constexpr IID kIid{0xB4DB1657, 0x70D7, 0x485E, {0x8E, 0x3E, 0x6F, 0xCB, 0x5A, 0x5C, 0x18, 0x02}};
    // S_OK when the user chose, HRESULT_FROM_WIN32(ERROR_CANCELLED) when cancelled, the code given
    // to Close when closed from the program.
    virtual HRESULT Show(HWND owner) = 0;
};

class IFileDialog : public IModalWindow {
public:
    static constexpr IID kIid{0x42F85136, 0xDB7E, 0x439C, {0x85, 0xF1, 0xE4, 0x07, 0x5D, 0x13, 0x5F, 0xC8}};
    virtual HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) = 0;
    // 1-based.
    virtual HRESULT SetFileTypeIndex(UINT index) = 0;
    virtual HRESULT GetFileTypeIndex(UINT* index) = 0;
    virtual HRESULT SetOptions(DWORD options) = 0;
    virtual HRESULT GetOptions(DWORD* options) = 0;
    virtual HRESULT SetFolder(IShellItem* folder) = 0;
    virtual HRESULT SetFileName(LPCWSTR name) = 0;
    // The first chosen item; E_UNEXPECTED before a choice.
    virtual HRESULT GetResult(IShellItem** item) = 0;
    // Ends a shown dialog as if cancelled; its Show returns `result`.
    virtual HRESULT Close(HRESULT result) = 0;
};

class IFileOpenDialog : public IFileDialog {
public:
    static constexpr IID kIid{0xD57C7288, 0xD4AD, 0x4768, {0xBE, 0x02, 0x9D, 0x96, 0x95, 0x32, 0xD9, 0x60}};
    // Every chosen item, in the order chosen; E_UNEXPECTED before a choice.
    virtual HRESULT GetResults(IShellItemArray** items) = 0;
};

class IFileSaveDialog : public IFileDialog {
public:
    static constexpr IID kIid{0x84BCCD23, 0x5FDE, 0x4CDB, {0xAE, 0xA4, 0xAF, 0x64, 0xB8, 0x3D, 0x78, 0xAB}};
};

namespace velmora::win32 {

struct FileType {
    std::wstring name;
    std::wstring patterns;  // separated by ';'

    bool operator==(const FileType&) const = default;
};

// What a shown file dialog asks of whoever answers it.
struct FileDialogRequest {
    bool save = false;
    HWND owner = nullptr;
    DWORD options = 0;
    std::wstring folder;  // empty: the chooser's own start place
    std::wstring fileName;
    std::vector<FileType> types;
    UINT typeIndex = 0;             // 1-based; 0 without types
    IFileDialog* dialog = nullptr;  // a responder may Close it while answering
};

struct FileDialogAnswer {
    std::vector<std::wstring> paths;
    UINT typeIndex = 0;  // 0 keeps the request's
};

// The answer, or nullopt for a cancelled dialog.
using FileDialogResponder = std::function<std::optional<FileDialogAnswer>(const FileDialogRequest& request)>;

// Installs the responder for the process and returns the previous one. Without one and without
// a display the dialog is cancelled: no file is taken that nobody chose.
FileDialogResponder SetFileDialogResponder(FileDialogResponder responder);

}  // namespace velmora::win32

namespace velmora::win32::detail {

HRESULT CreateFileDialog(bool save, REFIID riid, void** object);

}  // namespace velmora::win32::detail
