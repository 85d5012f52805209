#pragma once
// SMenuExRoot2 ("menuRoot2"): the column of a menu's items (and any other elements). Up and
// Down move the highlight over the enabled items, Enter chooses, Right opens a sub-menu.
//   iconSkin     the items' icons, by their "icon" index
//   itemHeight   every item's height (a length)

#include "platform/soui/skin_ref.h"
#include "platform/soui/window.h"

namespace SOUI {

class SMenuExItem2;

class SMenuExRoot2 : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"menuRoot2";
    SMenuExRoot2();
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;

    ISkinObj* GetIconSkin() const { return icon_skin_.Get(GetScale()); }
    int GetItemHeight() const { return LengthToPixels(item_height_); }
    // The highlighted item (by the mouse or the keys), or null.
    SMenuExItem2* GetHotItem() const;
    void SetHotItem(SMenuExItem2* item);

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() const override { return SC_WANTARROWS | SC_WANTRETURN; }

private:
    std::vector<SMenuExItem2*> Items() const;

    SkinRef icon_skin_;
    SLayoutSize item_height_{30.0f};
};

}  // namespace SOUI
