#pragma once
// What the dialog base and the window base add alike to a kit host: the layout's theme styles
// in a style pool of the window's own, the framework's tooltip in place of the kit's, the
// display-change rule and DPI scaling.

#include <string>

#include "platform/soui/style_pool.h"
#include "ui/framework/dpi_handler.h"

namespace SOUI {

class SHostWnd;
class SMessageLoop;

class SFrameworkHost : public SDpiHandler {
public:
    SFrameworkHost(SHostWnd& host, std::wstring layout);
    ~SFrameworkHost() override;
    SFrameworkHost(const SFrameworkHost&) = delete;
    SFrameworkHost& operator=(const SFrameworkHost&) = delete;

    // Selects the "style" child of the layout's themeStyle node.
    void SetThemeStyleName(std::wstring name) { theme_style_name_ = std::move(name); }
    const std::wstring& ThemeStyleName() const { return theme_style_name_; }
    void SetReplaceTooltip(bool replace) { replace_tooltip_ = replace; }
    const SStylePool& OwnStyles() const { return styles_; }

    // Before the kit builds the tree from the layout, so its classes find the theme's styles.
    void LoadThemeStyles();
    // After the kit made its tooltip: the framework's takes its place as a filter of `loop`.
    void InstallTooltip(SMessageLoop& loop);
    void RemoveTooltip();
    // Grows a window below its minimum height back to it, within the new screen size.
    void OnDisplayChange(LPARAM screen_size);

private:
    void UnregisterStyles();

    SHostWnd& host_;
    std::wstring layout_;
    SStylePool styles_;
    bool styles_registered_ = false;
    std::wstring theme_style_name_;
    bool replace_tooltip_ = true;
};

}  // namespace SOUI
