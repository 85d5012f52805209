#include "app/startup/global_ui_defs.h"

#include "app/core/resource_names.h"
#include "platform/soui/application.h"
#include "ui/framework/theme.h"

bool LoadGlobalUiDef(SOUI::SApplication& app, GlobalUiDefKind kind, const std::wstring& resource) {
    std::wstring type;
    std::wstring name;
    if (SOUI::SplitResourceId(resource, type, name) != 2) return false;
    std::wstring error;
    const SOUI::SXmlSource* source = app.LoadXml(SOUI::ResourceId::Parse(resource), error);
    if (!source) return false;
    const pugi::xml_node root = source->doc().document_element();
    switch (kind) {
        case GlobalUiDefKind::kThemeStyle:
            return SOUI::ApplyThemeStyle(root.child("themeStyle"), SOUI::GetThemeName(), nullptr) == 0;
        case GlobalUiDefKind::kSkin:
        case GlobalUiDefKind::kStyle:
        case GlobalUiDefKind::kColor: {
            const char* section = kind == GlobalUiDefKind::kSkin ? "skin" : kind == GlobalUiDefKind::kStyle ? "style" : "color";
            return root.child(section) && app.LoadUiDefSection(root.child(section), *source);
        }
    }
    return false;
}

void LoadGlobalUiDefs(SOUI::SApplication& app) {
    LoadGlobalUiDef(app, GlobalUiDefKind::kSkin, res_name::uidefglobal::global_skin);
    LoadGlobalUiDef(app, GlobalUiDefKind::kStyle, res_name::uidefglobal::global_style);
    LoadGlobalUiDef(app, GlobalUiDefKind::kColor, res_name::uidefglobal::global_color);
    LoadGlobalUiDef(app, GlobalUiDefKind::kThemeStyle, res_name::uidefglobal::global_theme_style);
}
