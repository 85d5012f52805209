#pragma once
// SMenuExItem2 ("menuItem2"): one item of a menu: its id, an icon index into the menu's
// "iconSkin", its text, and optionally a sub-menu (a menuRoot2 child node) that opens beside
// it when the pointer rests on it. A click chooses the item's id.

#include <pugixml.hpp>

#include "platform/soui/window.h"

namespace SOUI {

class SMenuEx2;
class SMenuExRoot2;

class SMenuExItem2 : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"menuItem2";
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    int GetIcon() const { return icon_; }
    bool HasSubMenu() const { return static_cast<bool>(sub_menu_.first_child()); }
    pugi::xml_node GetSubMenuXml() const { return sub_menu_.first_child(); }
    CSize GetDesiredSize(int parent_width, int parent_height) override;
    // Chooses the item, or opens its sub-menu.
    void Activate();

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool TakeChildNode(pugi::xml_node node) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnMouseHover() override;
    void OnClick() override { Activate(); }

private:
    SMenuEx2* Menu() const;
    SMenuExRoot2* Root() const;

    int icon_ = -1;
    pugi::xml_document sub_menu_;
};

}  // namespace SOUI
