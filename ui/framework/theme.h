#pragma once
// The process's theme names and the theme styles a layout declares for each theme:
// <themeStyle><style theme="default"><class name="..." .../></style></themeStyle>.

#include <pugixml.hpp>

#include <string>

namespace SOUI {

class SStylePool;

// Both names are "default" until set; an empty theme-style name takes the theme name.
void SetThemeNames(const std::wstring& theme, const std::wstring& theme_style);
std::wstring GetThemeName();
std::wstring GetThemeStyleName();

// Loads the classes of the first "style" child whose "theme" equals the name (both exact) into
// the pool, or into the kit's global pool when there is none. -1 for an empty node, else 0.
int ApplyThemeStyle(pugi::xml_node theme_style, const std::wstring& theme_style_name, SStylePool* pool);

}  // namespace SOUI
