#pragma once
// The skins, styles, colours and theme styles every window of the viewer shares, read once at
// start-up into the kit's global pools.

#include <string>

namespace SOUI {
class SApplication;
}

enum class GlobalUiDefKind { kSkin, kStyle, kThemeStyle, kColor };

// Reads one resource of that kind; false when it is missing or malformed (that kind then stays
// unloaded).
bool LoadGlobalUiDef(SOUI::SApplication& app, GlobalUiDefKind kind, const std::wstring& resource);
// Skin, style, colour and theme style, in this order; a missing one leaves the others loaded.
void LoadGlobalUiDefs(SOUI::SApplication& app);
