#include "convert/style_class.h"

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/window.h"

void ApplyStyleClass(SOUI::SWindow* window, const wchar_t* styleClass) {
    if (!window) return;
    const pugi::xml_node style = SOUI::SApplication::Get().GetStyle(styleClass);
    for (const auto& attribute : style.attributes())
        if (std::string_view(attribute.name()) != "name")
            window->SetAttribute(SOUI::FromUtf8(attribute.name()), SOUI::FromUtf8(attribute.value()));
    window->Invalidate();
}
