#pragma once
// Choosing a combo box's item by what the option pages store: its text or its item data.

#include <string>

#include "platform/win32/window_types.h"

namespace SOUI {
class SComboBase;
}

// Selects the first item whose text equals the text exactly; 1 when one did, else 0 with the
// selection as it was.
int SelectComboItemByText(SOUI::SComboBase* combo, const std::wstring& text);
// Selects the first item whose data equals the value and, with `copy_text`, makes its text the
// combo box's own; 1 when one did, else 0 with the selection as it was.
int SelectComboItemByData(SOUI::SComboBase* combo, LPARAM value, bool copy_text);
