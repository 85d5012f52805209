#pragma once
// SMenuEx2: a pop-up menu whose items are elements, loaded from an SMENUEX resource:
//   <menuRoot2 iconSkin="…" itemHeight="30"> <menuItem2 id="1" icon="0">Open</menuItem2>
//     <menuItem2 text="Recent"><menuRoot2>…a sub-menu…</menuRoot2></menuItem2> </menuRoot2>
// Other elements (a separator line, a list) may stand between the items. TrackPopupMenu shows
// the menu and runs a loop until an item is chosen (its id), the menu is dismissed (0) or
// EndMenu ends it with an id of the caller's.

#include <functional>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/soui/drop_down_wnd.h"

namespace SOUI {

class SMenuExRoot2;
class SMenuExItem2;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;

class SMenuEx2 : public ISDropDownOwner {
public:
    SMenuEx2() = default;
    ~SMenuEx2() override;
    SMenuEx2(const SMenuEx2&) = delete;
    SMenuEx2& operator=(const SMenuEx2&) = delete;

    // "SMENUEX:name"; false with the application's LastError set.
    bool LoadMenu(std::wstring_view resource);
    // From a menuRoot2 node (a sub-menu's).
    bool LoadMenu(pugi::xml_node root);
    // Adds an item before `position` (-1: at the end); `flags` may hold MF_DISABLED, MF_CHECKED.
    bool InsertMenu(int position, UINT flags, int id, int icon, const std::wstring& text);
    // The menu's XML root, to reach a sub-menu's nodes or add elements of any class.
    pugi::xml_node GetMenuXml() { return xml_.first_child(); }
    // While the menu is shown: its root element, for lists and other elements in it.
    SMenuExRoot2* GetMenuRoot() const;
    // Takes the events that no element of the menu or of its sub-menus took while they are
    // shown (a list's selection, which may end the menu with EndMenu); true takes one.
    void SetEventHandler(std::function<bool(EventArgs&)> handler) { event_handler_ = std::move(handler); }

    // With TPM_RETURNCMD the chosen id (0 when dismissed); otherwise WM_COMMAND goes to `owner`
    // and the result says whether an item was chosen.
    int TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale = 100);
    // Ends the running menu of this thread as though the item `id` had been chosen.
    static void EndMenu(int id);

    // Used by the items: choose an id, open a sub-menu beside an item.
    void Choose(int id);
    void OpenSubMenu(SMenuExItem2& item);
    void CloseSubMenu();

private:
    void OnCreateDropDown(SDropDownWnd& drop_down) override;
    void OnDestroyDropDown(SDropDownWnd& drop_down, int code) override;
    bool OnDropDownEvent(EventArgs& args) override;
    bool Show(const CRect& screen_rect, HWND owner, bool run);
    CRect PlaceAt(int x, int y);

    pugi::xml_document xml_;
    std::unique_ptr<SDropDownWnd> pop_up_;
    SMenuEx2* parent_ = nullptr;
    std::unique_ptr<SMenuEx2> sub_menu_;
    SMenuExItem2* sub_menu_item_ = nullptr;
    int parent_width_ = 0;  // a sub-menu's item width, to open on the other side
    int scale_ = 100;
    int chosen_ = 0;
    std::function<bool(EventArgs&)> event_handler_;
};

}  // namespace SOUI
