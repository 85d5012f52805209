#pragma once
// Shell items as the file dialogs hand them over: a file-system path and its display names.

#include <string>
#include <vector>

#include "platform/win32/com.h"

enum SIGDN : DWORD {
    SIGDN_NORMALDISPLAY = 0x00000000,
    SIGDN_PARENTRELATIVEPARSING = 0x80018001,
    SIGDN_DESKTOPABSOLUTEPARSING = 0x80028000,
    SIGDN_PARENTRELATIVEEDITING = 0x80031001,
    SIGDN_DESKTOPABSOLUTEEDITING = 0x8004C000,
    SIGDN_FILESYSPATH = 0x80058000,
    SIGDN_PARENTRELATIVE = 0x80080001,
    SIGDN_PARENTRELATIVEFORADDRESSBAR = 0x8007C001,
};

class IBindCtx;

class IShellItem : public IUnknown {
public:
    static constexpr IID kIid{0x43826D1E, 0xE718, 0x42EE, {0xBC, 0x55, 0xA1, 0xE2, 0x61, 0xC3, 0x7B, 0xFE}};
    // The name in the asked form, allocated with CoTaskMemAlloc: the whole path for the parsing
    // and file-system forms, the last part of it for the others.
    virtual HRESULT GetDisplayName(SIGDN form, LPWSTR* name) = 0;
};

class IShellItemArray : public IUnknown {
public:
    static constexpr IID kIid{0xB63EA76D, 0x1F85, 0x456F, {0xA1, 0x9C, 0x48, 0x15, 0x9E, 0xFA, 0x85, 0x8B}};
    virtual HRESULT GetCount(DWORD* count) = 0;
    virtual HRESULT GetItemAt(DWORD index, IShellItem** item) = 0;
};

// An item for an existing file or folder; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) otherwise.
HRESULT SHCreateItemFromParsingName(LPCWSTR path, IBindCtx* context, REFIID riid, void** item);

namespace velmora::win32::detail {

IShellItem* MakeShellItem(std::wstring path);
IShellItemArray* MakeShellItemArray(const std::vector<std::wstring>& paths);
// The path of an item made by this stand-in; empty for null.
std::wstring PathOfShellItem(IShellItem* item);

}  // namespace velmora::win32::detail
