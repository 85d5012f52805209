#pragma once
// The popup's named elements and their ids, given to the UI kit at start.

#include <array>
#include <utility>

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
