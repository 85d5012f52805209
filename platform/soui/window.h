#pragma once
// SWindow: the light-weight element every layout is made of. Elements form a tree owned from
// the host window down; each has a rectangle in its host's client coordinates, a state, text,
// a background and an event set, and receives painting and input through a few protected
// virtuals. Attributes arrive by name as text, as the layouts write them.

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/soui/event.h"
#include "platform/soui/font.h"
#include "platform/soui/layout_param.h"
#include "platform/soui/skin.h"
#include "platform/soui/skin_ref.h"
#include "platform/soui/soui_types.h"

namespace SOUI {

class SHostWnd;
class SFocusManager;
class ILayout;
class SXmlSource;

// What keys an element takes for itself instead of leaving them to the host (Tab, Enter, Esc).
constexpr UINT SC_WANTARROWS = 0x0001;
constexpr UINT SC_WANTTAB = 0x0002;
constexpr UINT SC_WANTRETURN = 0x0004;
constexpr UINT SC_WANTCHARS = 0x0008;
constexpr UINT SC_WANTESCAPE = 0x0010;
constexpr UINT SC_WANTALLKEYS = 0xFFFF;

// A message to an element is the host message's number; UM_SETSCALE rescales a tree, and
// UM_GETSCALE sent to a host window answers its scale (0 from a window that is not a host).
constexpr UINT UM_SETSCALE = 0x0400 + 1000;
constexpr UINT UM_GETSCALE = 0x0400 + 1002;

// The tip under the pointer: the area it holds for (host client coordinates), its text, and a
// number that tells the tips of one element apart (a list's item).
struct SwndToolTipInfo {
    DWORD cookie = 0;
    CRect rect;
    std::wstring text;
};

class SWindow {
public:
    static constexpr const wchar_t* kClassName = L"window";

    SWindow();
    virtual ~SWindow();
    SWindow(const SWindow&) = delete;
    SWindow& operator=(const SWindow&) = delete;

    // The XML class; IsClass also accepts the classes this one derives from.
    virtual const wchar_t* GetObjectClass() const { return kClassName; }
    virtual bool IsClass(std::wstring_view class_name) const;

    // --- tree --------------------------------------------------------------------------------
    SWindow* GetParent() const { return parent_; }
    // The host window the tree belongs to, or null for a detached tree.
    SHostWnd* GetContainer() const;
    std::size_t GetChildrenCount() const { return children_.size(); }
    SWindow* GetChild(std::size_t index) const;
    // Inserts after `after` (null: at the end); returns the child.
    SWindow* InsertChild(std::unique_ptr<SWindow> child, SWindow* after = nullptr);
    // Inserts as the child at `index` (past the end: at the end).
    SWindow* InsertChildAt(std::unique_ptr<SWindow> child, std::size_t index);
    std::unique_ptr<SWindow> RemoveChild(SWindow* child);
    bool DestroyChild(SWindow* child);
    void DestroyAllChildren();

    // Depth -1 searches the whole subtree, 1 only the children.
    SWindow* FindChildByName(std::wstring_view name, int depth = -1) const;
    SWindow* FindChildByID(int id, int depth = -1) const;
    SWindow* FindChildByClass(std::wstring_view class_name, int depth = -1) const;
    template <class T>
    T* FindChildByName2(std::wstring_view name, int depth = -1) const {
        return dynamic_cast<T*>(FindChildByName(name, depth));
    }

    int GetID() const { return id_; }
    void SetID(int id) { id_ = id; }
    const std::wstring& GetName() const { return name_; }

    // --- layouts and attributes --------------------------------------------------------------
    // Class defaults, the "class" style, then the node's attributes; then the children. False
    // with a message (file and line) on the application when the node names an unknown class or
    // a resource that cannot be loaded. Elements made in a window that exists already are made
    // ready (OnContainerReady) once they are complete.
    bool InitFromXml(pugi::xml_node node, const SXmlSource* source = nullptr);
    bool CreateChildren(pugi::xml_node node, const SXmlSource* source = nullptr);
    // Children from markup ("<text name='x'/>…"); returns the first one made, or null.
    SWindow* CreateChildren(std::wstring_view markup);
    // S_OK when the element must be redrawn, S_FALSE when it took the value without redraw or
    // does not know the name, an error when it refused the value. Names compare without case;
    // "@string/…" and "@color/…" values are looked up first.
    HRESULT SetAttribute(std::wstring_view name, std::wstring_view value, bool loading = false);

    // --- state -------------------------------------------------------------------------------
    void SetVisible(bool visible, bool update = true);
    bool IsVisible(bool check_parents = false) const;
    void EnableWindow(bool enable, bool update = true);
    bool IsDisabled(bool check_parents = false) const;
    DWORD GetState() const { return state_; }
    // The state the element is drawn in: disabled, without hover or press, while it or an
    // element above it is disabled (a disabled row of buttons shows every button disabled).
    DWORD GetDrawState() const;
    DWORD ModifyState(DWORD add, DWORD remove, bool update = false);
    bool IsChecked() const { return (state_ & WndState_Check) != 0; }
    void SetCheck(bool checked) { ModifyState(checked ? WndState_Check : 0, checked ? 0 : WndState_Check, true); }

    const std::wstring& GetWindowText() const { return text_; }
    virtual void SetWindowText(const std::wstring& text);
    const std::wstring& GetToolTipText() const { return tooltip_; }
    void SetToolTipText(const std::wstring& text) { tooltip_ = text; }
    // The tip at a point over the element, asked at every move of the pointer; false for none.
    // By default the "tip" text over the whole element.
    virtual bool OnUpdateToolTip(CPoint point, SwndToolTipInfo& info) const;

    // A value the page code keeps with the element; 0 until set. Returns the previous value.
    ULONG_PTR GetUserData() const { return user_data_; }
    ULONG_PTR SetUserData(ULONG_PTR data) { return std::exchange(user_data_, data); }

    SWindow* GetOwner() const { return owner_ ? owner_ : parent_; }
    void SetOwner(SWindow* owner) { owner_ = owner; }
    // The hue every skin of the subtree takes; 0 for none.
    void SetColorize(COLORREF colour);
    COLORREF GetColorize() const { return colorize_; }

    // --- geometry ----------------------------------------------------------------------------
    CRect GetWindowRect() const { return rect_; }
    // The window rectangle less "margin".
    CRect GetClientRect() const;
    // The client rectangle less "padding": where text and children go.
    CRect GetContentRect() const;
    // Places the element; its children are laid out again.
    void Move(const CRect& rect);
    // The size the element asks for when the parent offers `parent_width` × `parent_height`.
    virtual CSize GetDesiredSize(int parent_width, int parent_height);
    LayoutParam& GetLayoutParam() { return layout_param_; }
    // Marks the layout out of date; the host lays it out again before painting.
    void RequestRelayout();
    // Lays out the children inside the content rectangle now.
    void UpdateChildrenPosition();
    int GetScale() const;
    int LengthToPixels(const SLayoutSize& size) const { return size.ToPixels(GetScale()); }

    // --- painting ----------------------------------------------------------------------------
    void Invalidate();
    void InvalidateRect(const CRect& rect);
    // Paints the element and its children inside `dirty` (host client coordinates).
    void Draw(SRenderTarget& rt, const CRect& dirty);
    const SFontDesc& GetFont() const;
    COLORREF GetTextColor() const;
    UINT GetTextFormat() const { return text_format_; }
    ISkinObj* GetBkgndSkin() const;
    // "colorBkgnd", or CR_INVALID when the layout sets none.
    COLORREF GetBkgndColor() const { return background_; }
    // The radii of the rounded corners ("round"), in pixels.
    CSize GetRoundRadius() const;

    // --- timers, capture, focus, cursor ------------------------------------------------------
    bool SetTimer(UINT id, UINT elapse_ms);
    void KillTimer(UINT id);
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const;
    // The focus is held in the nearest ancestor that keeps a focus of its own, else in the host.
    void SetFocus();
    void KillFocus();
    bool IsFocused() const;
    // Focused, in a window whose keyboard use shows focus frames.
    bool ShowsFocusFrame() const;
    // The focus manager of an element that keeps the focus among its descendants itself (a
    // list's row whose list hands it its keys); null for the others.
    virtual SFocusManager* GetOwnFocusManager() { return nullptr; }
    // Visible, enabled and marked "focusable".
    bool IsFocusable() const;
    // Whether Tab stops at the element when it is focusable ("tabStop", on by default; "1" also
    // makes it focusable), and where: elements with a "tabOrder" come first by that number, the
    // others after them in the order of the tree. -1 when it has none.
    bool IsTabStop() const { return tab_stop_; }
    int GetTabOrder() const { return tab_order_; }
    virtual UINT OnGetDlgCode() const { return 0; }
    // The IDC_* cursor to show over the element ("cursor" attribute; arrow by default).
    virtual const wchar_t* GetCursorName(CPoint point) const;

    // --- events and messages -----------------------------------------------------------------
    SEventSet& GetEventSet() { return events_; }
    template <class Target, class Args>
    int Subscribe(int event_id, Target* target, bool (Target::*method)(Args&)) {
        return events_.Subscribe(event_id, target, method);
    }
    // Delivers to the element's handlers, then, while nobody took it, up the owner chain to the
    // host. A muted element delivers nothing.
    bool FireEvent(EventArgs& args);
    bool FireCommand();

    // Runs the element's message handling; `handled` tells whether it took the message.
    LRESULT SSendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0, BOOL* handled = nullptr);
    // A handler is entered with the message marked handled and clears the mark to pass it on.
    void SetMsgHandled(bool handled) { msg_handled_ = handled; }
    bool IsMsgHandled() const { return msg_handled_; }

    // The deepest visible, enabled element under the point that takes the mouse (the element
    // itself when no child does), or null when the point is outside. An element that routes the
    // mouse to its children itself answers for them.
    virtual SWindow* HitTest(CPoint point);
    // Called on every element of a tree when its host window exists.
    virtual void OnContainerReady() {}

protected:
    // Attribute names of the class; S_FALSE passes the name on to the base class.
    virtual HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading);
    virtual bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

    virtual void OnPaint(SRenderTarget& rt);
    virtual void OnEraseBkgnd(SRenderTarget& rt);
    // The size of the content without padding or margin, for wrap sizes.
    virtual CSize GetContentSize(int width_hint);
    // The room the children ask for when offered `width` × `height`.
    CSize MeasureChildren(int width, int height);
    // Where the children are laid out (the content rectangle; a scrolled view is larger), and
    // where a child is drawn and hit (the window rectangle; a panel leaves out its scroll bars).
    virtual CRect GetChildrenLayoutRect() { return GetContentRect(); }
    virtual CRect GetChildClipRect(const SWindow&) const { return rect_; }
    // Replaces how the children are placed (the "layout" attribute does the same).
    void SetLayout(std::unique_ptr<ILayout> layout);
    virtual void OnStateChanged(DWORD old_state, DWORD new_state);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnMouseHover();
    virtual void OnMouseLeave();
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT character, UINT repeat, UINT flags);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    virtual void OnTimer(UINT id);
    virtual void OnScaleChanged(int scale);
    // The element's rectangle changed.
    virtual void OnMoved() {}
    // The element or one of its parents was shown or hidden (IsVisible(true) may have changed).
    virtual void OnShownChanged() {}
    // A click completed on the element; raises EVT_CMD.
    virtual void OnClick();
    // False for elements that let the mouse fall through to what is below them.
    virtual bool TakesMouse() const { return !mouse_transparent_; }
    // A child joined the element (still empty when it comes from a layout), or is about to leave.
    virtual void OnChildInserted(SWindow&) {}
    virtual void OnChildRemoving(SWindow&) {}
    // A child node of the element's layout that is data rather than an element ("items" …);
    // true when the element took it.
    virtual bool TakeChildNode(pugi::xml_node) { return false; }
    // Builds below the element the children a layout of its own holds (a part's source), as an
    // include does. False when that layout is being built further up already, which would make
    // it contain itself for ever: the load of the layout the element stands in then fails.
    bool CreateChildrenFromSource(pugi::xml_node node, const SXmlSource* source, std::wstring_view name);
    // Fails the load of the layout the element is being built from, at the element, with the
    // reason (empty: the reason given further in is kept). Outside a load only the reason is
    // kept as the last error.
    static void FailBuild(std::wstring reason);

    std::wstring text_;

private:
    friend class SHostWnd;
    struct AttributeHandler;
    static const std::vector<AttributeHandler>& BaseAttributes();
    SWindow* FindChild(const std::function<bool(const SWindow&)>& match, int depth) const;
    // Where the element's focus is held; null in a tree without a host.
    SFocusManager* FocusScope() const;
    void ApplyStyleAndDefaults(pugi::xml_node node);
    void OnLayoutTreeScale(int scale);
    // Calls OnShownChanged on the element and its whole subtree.
    void TellShownChanged();
    // Makes each element of the subtree ready once per host window, when that window exists.
    void NotifyContainerReady();
    void NotifyContainerReadyIfLive();
    bool BuildFromXml(pugi::xml_node node, const SXmlSource* source);
    bool BuildChildren(pugi::xml_node node, const SXmlSource* source);
    void SetContainerForTree(SHostWnd* host);
    void RedrawIf(HRESULT hr, bool loading);

    SWindow* parent_ = nullptr;
    SWindow* owner_ = nullptr;
    SHostWnd* container_ = nullptr;
    bool ready_ = false;  // told that its host window exists
    std::vector<std::unique_ptr<SWindow>> children_;

    int id_ = 0;
    std::wstring name_;
    std::wstring tooltip_;
    ULONG_PTR user_data_ = 0;
    DWORD state_ = WndState_Normal;
    bool focusable_ = false;
    bool tab_stop_ = true;
    int tab_order_ = -1;
    bool mouse_transparent_ = false;
    bool msg_handled_ = true;
    std::wstring cursor_ = L"arrow";

    CRect rect_;
    bool layout_dirty_ = true;
    LayoutParam layout_param_;
    std::unique_ptr<ILayout> layout_;
    RECT margin_{};   // in dp (or `box_unit_`)
    RECT padding_{};  // in dp (or `box_unit_`)
    SizeUnit box_unit_ = SizeUnit::kDp;

    std::optional<SFontDesc> font_;
    COLORREF text_colours_[4] = {CR_INVALID, CR_INVALID, CR_INVALID, CR_INVALID};  // normal, hover, push, disabled
    UINT text_format_ = 0;
    COLORREF background_ = CR_INVALID;
    CSize round_;
    BYTE alpha_ = 255;
    SkinRef skin_;
    COLORREF colorize_ = 0;

    SEventSet events_;
};

// Whether `element` is `root` or lies anywhere under it.
bool IsWithin(const SWindow* element, const SWindow* root);
// A button going down or a double click: what gives the focus to the element under the pointer.
bool IsButtonPress(UINT message);

}  // namespace SOUI
