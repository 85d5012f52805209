#include "app/startup/global_ui_defs.h"

#include <algorithm>
#include <vector>

#include "app/core/resource_names.h"
#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "ui/framework/theme.h"

namespace {

// The named sections of the document; one with a "src" attribute stands for the same section of
// another resource (whose root is that section, or holds it), so that each window's shared skins
// can live beside its layout.
// `following`: the documents whose sections led here through their "src", outermost first; a
// source that leads back to one of them is refused.
bool LoadSections(SOUI::SApplication& app, pugi::xml_node root, const char* section, const SOUI::SXmlSource& source,
                  std::vector<const SOUI::SXmlSource*>& following) {
    bool loaded = false;
    bool complete = true;
    for (const auto& node : root.children(section)) {
        if (const auto src = node.attribute("src")) {
            std::wstring error;
            const std::wstring resource = SOUI::FromUtf8(src.value());
            const SOUI::SXmlSource* other = app.LoadXml(SOUI::ResourceId::Parse(resource), error);
            const bool cycle =
                other == &source || std::find(following.begin(), following.end(), other) != following.end();
            if (cycle)
                app.SetLastError(source.Where(node) + L": the section's source \"" + resource +
                                 L"\" leads back to itself");
            const pugi::xml_node otherRoot = other ? other->doc().document_element() : pugi::xml_node();
            following.push_back(&source);
            const bool ok = other && !cycle &&
                            (std::string_view(otherRoot.name()) == section
                                 ? app.LoadUiDefSection(otherRoot, *other)
                                 : LoadSections(app, otherRoot, section, *other, following));
            following.pop_back();
            complete = complete && ok;
            loaded = loaded || ok;
        } else {
            const bool ok = app.LoadUiDefSection(node, source);
            complete = complete && ok;
            loaded = loaded || ok;
        }
    }
    return loaded && complete;
}

}  // namespace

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
            std::vector<const SOUI::SXmlSource*> following;
            return LoadSections(app, root, section, *source, following);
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
