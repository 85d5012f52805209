/*
 * Holds the process-wide theme names and copies the classes a layout declares for one theme into a
 * style pool.
 */
#include "ui/framework/theme.h"

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"

namespace SOUI {

namespace {

// A local static is built on first use, so the name is ready even for callers that run during
// static initialisation.
std::wstring& ThemeName() {
    static std::wstring name = L"default";
    return name;
}

std::wstring& ThemeStyleName() {
    static std::wstring name = L"default";
    return name;
}

}  // namespace

void SetThemeNames(const std::wstring& theme, const std::wstring& theme_style) {
    ThemeName() = theme;
    ThemeStyleName() = theme_style.empty() ? theme : theme_style;
}

std::wstring GetThemeName() { return ThemeName(); }
std::wstring GetThemeStyleName() { return ThemeStyleName(); }

int ApplyThemeStyle(pugi::xml_node theme_style, const std::wstring& theme_style_name, SStylePool* pool) {
    if (!theme_style) return -1;
    // pugixml hands out UTF-8 text, so the name is converted once before the comparisons.
    const std::string wanted = ToUtf8(theme_style_name);
    for (const auto& style : theme_style.children("style")) {
        if (wanted != style.attribute("theme").value()) continue;
        SStylePool& target = pool ? *pool : SApplication::Get().StylePools().Global();
        for (const auto& cls : style.children("class")) target.Add(cls);
        // Further styles for the same theme are ignored. A theme without a style adds nothing and
        // still returns 0.
        break;
    }
    return 0;
}

}  // namespace SOUI
