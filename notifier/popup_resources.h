#pragma once
// The popup's UI from its resource folder: layout, skins, strings, and the ids of its named
// elements.

#include <array>
#include <string>
#include <utility>

namespace SOUI {
class SApplication;
}

constexpr int kIdOpenFile = 65540;

// Sorted by name.
constexpr std::array<std::pair<const wchar_t*, int>, 6> kPopupNamedIds{{
    {L"_name_start", 65535},
    {L"btn_close", 65537},
    {L"btn_com_set", 65538},
    {L"btn_openfile", kIdOpenFile},
    {L"txt_filename", 65539},
    {L"txt_title", 65536},
}};

// Adds the folder's resources (its index "uires.idx") and the named ids to the application and
// reads the UI definitions; false with the application's LastError saying why.
bool AddPopupResources(SOUI::SApplication& app, const std::wstring& folder);
