#pragma once
// Caret positions in one line of text as the kit draws it: from a character index to its
// distance from the line's start, and back from a distance to the nearest index.

#include <cstddef>
#include <string>

#include "platform/soui/font.h"

namespace SOUI {

// Pixels from the start of the line to the caret before character `index`.
int CaretOffset(const std::wstring& text, const SFontDesc& font, int scale, std::size_t index);
// The index whose caret lies nearest `offset` pixels from the start of the line.
std::size_t IndexAtOffset(const std::wstring& text, const SFontDesc& font, int scale, int offset);

}  // namespace SOUI
