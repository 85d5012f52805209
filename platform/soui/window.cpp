/*
 * Implements the base element of the UI tree: it owns its children, builds them from XML, applies
 * attributes, takes part in layout, paints and handles messages. Building sets defaults, style and
 * own attributes before the children, so a child can inherit from a finished parent. Changes mark
 * the ancestors for layout and report dirty rectangles to the host, which later calls back through
 * Move and Draw. Rectangles at each level are in host coordinates, so clipping and hit testing
 * need no translation. Events start at an element and may climb through its owners to the host.
 */
#include "platform/soui/window.h"

#include <algorithm>
#include <cairo.h>

#include <cmath>
#include <mutex>
#include <set>
#include <utility>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"
#include "platform/soui/control_attributes.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/layout.h"
#include "platform/soui/text_format.h"
#include "platform/soui/xml_source.h"
#include "platform/win32/cursor.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

SWindow::SWindow() : layout_(std::make_unique<SAnchorLayout>()) {}

SWindow::~SWindow() {
    DestroyAllChildren();
    // An element that is its own container is skipped: when this base destructor runs, its
    // SHostWnd part has already been destroyed.
    if (container_ && container_ != this) container_->OnElementGone(this);
}

bool SWindow::IsClass(std::wstring_view class_name) const { return EqualsNoCase(class_name, kClassName); }

// --- tree ------------------------------------------------------------------------------------

SHostWnd* SWindow::GetContainer() const { return container_; }

SWindow* SWindow::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

void SWindow::SetContainerForTree(SHostWnd* host) {
    // A change of host clears the flag, so OnContainerReady runs again once the element lives in
    // the new tree.
    if (host != container_) ready_ = false;
    container_ = host;
    for (auto& child : children_) child->SetContainerForTree(host);
}

// Places the child right behind the given sibling. A null sibling, or one that is not a direct
// child, makes it the last child.
SWindow* SWindow::InsertChild(std::unique_ptr<SWindow> child, SWindow* after) {
    std::size_t index = children_.size();
    if (after) {
        const auto at =
            std::find_if(children_.begin(), children_.end(), [after](const auto& c) { return c.get() == after; });
        if (at != children_.end()) index = static_cast<std::size_t>(at - children_.begin()) + 1;
    }
    return InsertChildAt(std::move(child), index);
}

// Takes ownership and returns a plain pointer that stays valid as long as the child remains in the
// tree. The child must not be null. An index past the end appends.
SWindow* SWindow::InsertChildAt(std::unique_ptr<SWindow> child, std::size_t index) {
    SWindow* raw = child.get();
    raw->parent_ = this;
    // Parent and container are set before OnChildInserted, so that hook sees a child that is fully
    // connected, scale and inherited font included.
    raw->SetContainerForTree(container_);
    const auto at = children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size()));
    children_.insert(at, std::move(child));
    OnChildInserted(*raw);
    RequestRelayout();
    return raw;
}

// Detaches a direct child and hands its ownership to the caller; returns null when the pointer is
// not a direct child. The subtree is not destroyed here, so it can be inserted elsewhere.
std::unique_ptr<SWindow> SWindow::RemoveChild(SWindow* child) {
    const auto it =
        std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    OnChildRemoving(*child);
    std::unique_ptr<SWindow> removed = std::move(*it);
    children_.erase(it);
    // Repainting, telling the host and finding the focus scope rely on the parent and container
    // links, so these steps come before the links are cut. With the links gone, Invalidate would
    // do nothing and FocusScope would find no manager.
    removed->Invalidate();
    if (container_) container_->OnElementGoneTree(removed.get());
    if (SFocusManager* scope = removed->FocusScope()) scope->OnTreeGone(*removed);
    removed->parent_ = nullptr;
    removed->SetContainerForTree(nullptr);
    RequestRelayout();
    return removed;
}

// The removed child is held by the temporary that RemoveChild returns, so it is destroyed before
// this method returns.
bool SWindow::DestroyChild(SWindow* child) { return RemoveChild(child) != nullptr; }

void SWindow::DestroyAllChildren() {
    while (!children_.empty()) DestroyChild(children_.back().get());
}

// Tests the direct children first and then searches each subtree in turn, so a direct child wins
// over a deeper match in an earlier sibling. A depth of 1 covers the direct children, 2 adds the
// grandchildren, 0 finds nothing and a negative depth has no limit.
SWindow* SWindow::FindChild(const std::function<bool(const SWindow&)>& match, int depth) const {
    if (depth == 0) return nullptr;
    for (const auto& child : children_) {
        if (match(*child)) return child.get();
    }
    for (const auto& child : children_) {
        if (SWindow* found = child->FindChild(match, depth < 0 ? depth : depth - 1)) return found;
    }
    return nullptr;
}

SWindow* SWindow::FindChildByName(std::wstring_view name, int depth) const {
    // Without this check an empty name would match the first element that has no name.
    if (name.empty()) return nullptr;
    return FindChild([name](const SWindow& w) { return w.name_ == name; }, depth);
}

SWindow* SWindow::FindChildByID(int id, int depth) const {
    return FindChild([id](const SWindow& w) { return w.id_ == id; }, depth);
}

SWindow* SWindow::FindChildByClass(std::wstring_view class_name, int depth) const {
    return FindChild([class_name](const SWindow& w) { return w.IsClass(class_name); }, depth);
}

// --- XML -------------------------------------------------------------------------------------

void SWindow::ApplyStyleAndDefaults(pugi::xml_node node) {
    // Class defaults go first and the style second; BuildFromXml then applies the node's own
    // attributes. Where the same attribute occurs more than once, the later source overrides the
    // earlier one.
    SApplication& app = SApplication::Get();
    if (const pugi::xml_node defaults = app.GetClassDefaults(GetObjectClass())) {
        for (const auto& a : defaults.attributes()) SetAttribute(FromUtf8(a.name()), FromUtf8(a.value()), true);
    }
    const pugi::xml_attribute style_name = node.attribute("class");
    if (!style_name) return;
    if (const pugi::xml_node style = app.GetStyle(FromUtf8(style_name.value()))) {
        for (const auto& a : style.attributes()) {
            // Inside a style, "name" identifies the style itself and must not become the name of
            // the element.
            if (std::string_view(a.name()) != "name") SetAttribute(FromUtf8(a.name()), FromUtf8(a.value()), true);
        }
    }
}

// Readiness is announced after the whole subtree has been built, so OnContainerReady finds the
// children in place. The announcement is made after a failed build too, for the part that exists.
bool SWindow::InitFromXml(pugi::xml_node node, const SXmlSource* source) {
    const bool built = BuildFromXml(node, source);
    NotifyContainerReadyIfLive();
    return built;
}

namespace {

// Set when an attribute name reached the end of the element's handlers without being known.
thread_local bool t_unknown_attribute = false;
// Elements being built from layouts on this thread, and a failure one of them met in an
// attribute: its reason (said where the element stands), or only that it failed.
thread_local int t_building = 0;
thread_local std::wstring t_build_failure;
thread_local bool t_build_failed = false;

// Counts nested builds by scope, so the count also drops on the early returns of a failed build.
// FailBuild reads it to decide where a reason goes.
class BuildingScope {
public:
    BuildingScope() { ++t_building; }
    ~BuildingScope() { --t_building; }
    BuildingScope(const BuildingScope&) = delete;
    BuildingScope& operator=(const BuildingScope&) = delete;
};

// Tells the debug sink, once per place and name, that a layout relies on an attribute the
// element does not know.
void ReportUnknownAttribute(const SWindow& element, pugi::xml_node node, const SXmlSource* source,
                            std::wstring_view name) {
    static std::mutex mutex;
    static std::set<std::wstring> told;
    const std::wstring where = source ? source->Where(node) : std::wstring(L"<markup>");
    const std::wstring text = where + L": unknown attribute \"" + std::wstring(name) + L"\" of <" +
                              element.GetObjectClass() + L">";
    {
        // The set is shared by the threads that build layouts. The lock covers just the insertion
        // and is released before the text is written out.
        std::lock_guard lock(mutex);
        if (!told.insert(text).second) return;
    }
    OutputDebugStringW((text + L"\n").c_str());
}

}  // namespace

// During a build the reason is parked until BuildFromXml can prefix it with the place in the
// layout; outside a build it becomes the last error at once. An empty reason still makes the build
// fail but leaves the last error as it was, for callers that have already set a better one.
void SWindow::FailBuild(std::wstring reason) {
    if (t_building == 0) {
        if (!reason.empty()) SApplication::Get().SetLastError(std::move(reason));
        return;
    }
    if (!reason.empty()) t_build_failure = std::move(reason);
    t_build_failed = true;
}

bool SWindow::BuildFromXml(pugi::xml_node node, const SXmlSource* source) {
    BuildingScope building;
    ApplyStyleAndDefaults(node);
    for (const auto& a : node.attributes()) {
        // The style named here was already applied by ApplyStyleAndDefaults.
        if (std::string_view(a.name()) == "class") continue;
        const std::wstring name = FromUtf8(a.name());
        // Cleared before each attribute, because defaults, the style or an earlier attribute may
        // have left it set. Unknown names in defaults and styles are therefore not reported.
        t_unknown_attribute = false;
        SetAttribute(name, FromUtf8(a.value()), true);
        if (t_unknown_attribute) ReportUnknownAttribute(*this, node, source, name);
        // The result of SetAttribute is not looked at: a value that is merely rejected leaves the
        // element buildable, and a failure noted by FailBuild is what ends the build.
        if (t_build_failed) {
            if (!t_build_failure.empty())
                SApplication::Get().SetLastError((source ? source->Where(node) : std::wstring(L"<markup>")) +
                                                 L": " + std::exchange(t_build_failure, {}));
            t_build_failed = false;
            return false;
        }
    }
    t_unknown_attribute = false;
    // Character data inside the node serves as the text, unless a "text" attribute is present,
    // even an empty one.
    if (const auto text = node.text(); text && !node.attribute("text")) {
        SetAttribute(L"text", FromUtf8(text.get()), true);
    }
    // An element with a name but no id gets the id registered for that name, so it can be found by
    // either. An explicit id other than 0 is kept.
    if (id_ == 0 && !name_.empty()) id_ = SApplication::Get().GetNamedId(name_);
    if (!BuildChildren(node, source)) return false;
    RequestRelayout();
    return true;
}

// Adds elements below one that already exists. On failure the children built so far stay in the
// tree, and they are notified as well.
bool SWindow::CreateChildren(pugi::xml_node node, const SXmlSource* source) {
    const bool built = BuildChildren(node, source);
    // The children there before are ready already and are not told again.
    for (const auto& child : children_) child->NotifyContainerReadyIfLive();
    return built;
}

namespace {

// The deepest a layout's elements may be nested, far beyond what a window needs: building,
// measuring, laying out and painting recurse once for each level.
constexpr int kMaxNesting = 100;

// The layouts whose includes are being built on this thread, outermost first.
thread_local std::vector<const SXmlSource*> t_including;

// Keeps a source on the stack for as long as its include is being built and removes it on each way
// out, failures included.
class IncludingGuard {
public:
    explicit IncludingGuard(const SXmlSource* source) { t_including.push_back(source); }
    ~IncludingGuard() { t_including.pop_back(); }
    IncludingGuard(const IncludingGuard&) = delete;
    IncludingGuard& operator=(const IncludingGuard&) = delete;
};

bool IsBeingIncluded(const SXmlSource* source) {
    return std::find(t_including.begin(), t_including.end(), source) != t_including.end();
}

}  // namespace

// Builds the child nodes in document order and stops at the first failure, leaving earlier
// elements in place. An include adds no element of its own: the children of the included root are
// inserted directly below this element.
bool SWindow::BuildChildren(pugi::xml_node node, const SXmlSource* source) {
    SApplication& app = SApplication::Get();
    auto where = [&](pugi::xml_node n) { return source ? source->Where(n) : std::wstring(L"<markup>"); };
    // The level of this element, counted along its parents: a root is 1. At level 100 a further
    // child is refused. Counting real parents makes the limit hold across includes and for
    // children added at run time.
    int depth = 1;
    for (const SWindow* w = parent_; w; w = w->parent_) ++depth;
    for (const auto& child : node.children()) {
        // A node claimed by TakeChildNode is data for this element's class and is not built as a
        // child element.
        if (child.type() != pugi::node_element || TakeChildNode(child)) continue;
        if (depth >= kMaxNesting) {
            app.SetLastError(where(child) + L": elements are nested more than " + std::to_wstring(kMaxNesting) +
                             L" deep");
            return false;
        }
        const std::wstring tag = FromUtf8(child.name());
        if (EqualsNoCase(tag, L"include")) {
            const std::wstring src = FromUtf8(child.attribute("src").value());
            std::wstring error;
            const SXmlSource* included = app.LoadXml(ResourceId::Parse(src), error);
            if (!included) {
                app.SetLastError(where(child) + L": cannot include \"" + src + L"\": " + error);
                return false;
            }
            // The current source is compared separately because it joins the stack only below. If
            // A includes B and B includes A, the stack holds A while B is built, so the second A
            // is found. The comparison is by pointer and depends on LoadXml returning the same
            // object for the same document.
            if (included == source || IsBeingIncluded(included)) {
                app.SetLastError(where(child) + L": the include of \"" + src + L"\" leads back to itself");
                return false;
            }
            IncludingGuard guard(source);
            if (!BuildChildren(included->doc().child("include"), included)) return false;
            continue;
        }
        std::unique_ptr<SWindow> element = app.CreateWindowByName(tag);
        if (!element) {
            app.SetLastError(where(child) + L": unknown element class \"" + tag + L"\"");
            return false;
        }
        // Inserted before it is built, so that its attributes can use the inherited font and the
        // host's scale, and so that its own children can count their level.
        SWindow* raw = InsertChild(std::move(element));
        if (!raw->BuildFromXml(child, source)) return false;
    }
    return true;
}

// Builds children from a separate source while guarding against a source that leads back to
// itself. The refusal goes through FailBuild, so when an attribute triggered the call the message
// gains the place of the element.
bool SWindow::CreateChildrenFromSource(pugi::xml_node node, const SXmlSource* source, std::wstring_view name) {
    if (IsBeingIncluded(source)) {
        FailBuild(L"the source \"" + std::wstring(name) + L"\" leads back to itself");
        return false;
    }
    IncludingGuard guard(source);
    return CreateChildren(node, source);
}

SWindow* SWindow::CreateChildren(std::wstring_view markup) {
    pugi::xml_document doc;
    // The wrapper supplies the single root element XML requires, so the markup may hold several
    // elements side by side.
    const std::string text = "<children>" + ToUtf8(markup) + "</children>";
    if (!doc.load_buffer(text.data(), text.size())) {
        SApplication::Get().SetLastError(L"<markup>: not well-formed: " + std::wstring(markup));
        return nullptr;
    }
    const std::size_t before = children_.size();
    CreateChildren(doc.child("children"));
    // Returns the first new child, which may exist even though a later element of the markup
    // failed to build. Null means nothing was added.
    return children_.size() > before ? children_[before].get() : nullptr;
}

// --- attributes ------------------------------------------------------------------------------

struct SWindow::AttributeHandler {
    const wchar_t* name;
    // S_OK asks SetAttribute for a new layout and a repaint. S_FALSE means accepted with nothing
    // further to do, for instance because the setter has requested them itself. A failure code
    // means the value was rejected.
    HRESULT (*apply)(SWindow& w, std::wstring_view value);
};

namespace {

// The target is written only after the whole value has been parsed, so a bad value leaves the old
// sides in place.
HRESULT SetSides(RECT& target, std::wstring_view value) {
    const auto sides = ParseSides(value);
    if (!sides) return E_INVALIDARG;
    target = *sides;
    return S_OK;
}

HRESULT SetFormatBit(UINT& format, UINT bit, bool on) {
    format = on ? (format | bit) : (format & ~bit);
    return S_OK;
}

// Maps both axes to -1, 0 and 1, leaving the axis to the caller. "top" and "left" both give -1, so
// either word is accepted wherever a gravity is read.
std::optional<int> ParseGravity(std::wstring_view value) {
    const std::wstring v = ToLower(Trim(value));
    if (v == L"left" || v == L"top") return -1;
    if (v == L"center" || v == L"middle") return 0;
    if (v == L"right" || v == L"bottom") return 1;
    return std::nullopt;
}

}  // namespace

// The table is built once, on first use, and shared by the elements. Lookup runs from the top and
// ignores case.
const std::vector<SWindow::AttributeHandler>& SWindow::BaseAttributes() {
    static const std::vector<AttributeHandler> table = {
        {L"id",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto id = ParseInteger(v);
             if (!id) return E_INVALIDARG;
             w.id_ = static_cast<int>(*id);
             return S_FALSE;
         }},
        {L"name",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.name_ = std::wstring(v);
             return S_FALSE;
         }},
        {L"text",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.SetWindowText(std::wstring(v));
             return S_FALSE;
         }},
        {L"tip",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.tooltip_ = std::wstring(v);
             return S_FALSE;
         }},
        {L"visible",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.SetVisible(ParseBool(v));
             return S_FALSE;
         }},
        {L"show",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.SetVisible(ParseBool(v));
             return S_FALSE;
         }},
        {L"enable",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.EnableWindow(ParseBool(v));
             return S_FALSE;
         }},
        {L"check",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.SetCheck(ParseBool(v));
             return S_FALSE;
         }},
        {L"focusable",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.focusable_ = ParseBool(v);
             return S_FALSE;
         }},
        {L"tabStop",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.tab_stop_ = ParseBool(v);
             // A tab stop has to be focusable, so switching it on switches focusability on too.
             // Switching it off leaves focusability alone.
             if (w.tab_stop_) w.focusable_ = true;
             return S_FALSE;
         }},
        {L"tabOrder",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto order = ParseInteger(v);
             if (!order || *order < 0) return E_INVALIDARG;
             w.tab_order_ = static_cast<int>(*order);
             return S_FALSE;
         }},
        {L"msgTransparent",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.mouse_transparent_ = ParseBool(v);
             return S_FALSE;
         }},
        {L"cursor",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             w.cursor_ = ToLower(Trim(v));
             return S_FALSE;
         }},
        {L"pos",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             // Items are collected in a local list, so an error in a later item does not disturb
             // the position already set.
             std::vector<PosItem> items;
             for (const auto& part : SplitList(v, L',')) {
                 const auto item = PosItem::Parse(part, SApplication::Get().GetDefaultUnit());
                 if (!item) return E_INVALIDARG;
                 items.push_back(*item);
             }
             // Two items give the starting corner, four add the far side. The first two must be
             // positions, as a size needs a starting point to be measured from.
             if (items.size() != 2 && items.size() != 4) return E_INVALIDARG;
             if (items[0].kind == PosItem::Kind::kSize || items[1].kind == PosItem::Kind::kSize) return E_INVALIDARG;
             w.layout_param_.pos = std::move(items);
             return S_OK;
         }},
        {L"size",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto parts = SplitList(v, L',');
             if (parts.size() != 2) return E_INVALIDARG;
             // Works on a copy: with a valid width and a bad height, neither is changed.
             LayoutParam p = w.layout_param_;
             if (FAILED(ReadLength(p.width, parts[0])) || FAILED(ReadLength(p.height, parts[1]))) return E_INVALIDARG;
             w.layout_param_ = p;
             return S_OK;
         }},
        {L"width", [](SWindow& w, std::wstring_view v) { return ReadLength(w.layout_param_.width, v); }},
        {L"height", [](SWindow& w, std::wstring_view v) { return ReadLength(w.layout_param_.height, v); }},
        {L"margin", [](SWindow& w, std::wstring_view v) { return SetSides(w.margin_, v); }},
        {L"padding", [](SWindow& w, std::wstring_view v) { return SetSides(w.padding_, v); }},
        {L"inset", [](SWindow& w, std::wstring_view v) { return SetSides(w.padding_, v); }},
        {L"extend", [](SWindow& w, std::wstring_view v) { return SetSides(w.layout_param_.extend, v); }},
        {L"weight",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto n = ParseNumber(v);
             if (!n || *n < 0) return E_INVALIDARG;
             w.layout_param_.weight = static_cast<float>(*n);
             return S_OK;
         }},
        {L"layout",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const std::wstring kind = ToLower(Trim(v));
             if (kind == L"vbox" || kind == L"vertical")
                 w.layout_ = std::make_unique<SLinearLayout>(true);
             else if (kind == L"hbox" || kind == L"horizontal")
                 w.layout_ = std::make_unique<SLinearLayout>(false);
             else if (kind == L"anchor" || kind == L"pos")
                 w.layout_ = std::make_unique<SAnchorLayout>();
             else
                 return E_INVALIDARG;
             return S_OK;
         }},
        {L"gravity",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto g = ParseGravity(v);
             // Gravity belongs to the linear layout object, so "layout" must be applied before it,
             // and a later "layout" replaces that object together with its gravity. With an anchor
             // layout the value is rejected.
             auto* linear = dynamic_cast<SLinearLayout*>(w.layout_.get());
             if (!g || !linear) return E_INVALIDARG;
             linear->SetGravity(*g);
             return S_OK;
         }},
        {L"layout_gravity",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto g = ParseGravity(v);
             if (!g) return E_INVALIDARG;
             w.layout_param_.gravity = *g;
             return S_OK;
         }},
        {L"interval",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             SLayoutSize size;
             auto* linear = dynamic_cast<SLinearLayout*>(w.layout_.get());
             // Depends on an earlier linear "layout" just like gravity, and takes a definite
             // length only; fill or an open size is refused.
             if (!linear || FAILED(ReadLength(size, v)) || !size.IsSpecified()) return E_INVALIDARG;
             linear->SetInterval(size);
             return S_OK;
         }},
        {L"font",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             // The current font, own or inherited, is passed to the parser as the base, which is
             // why a parent's font has to be set before its children are built.
             const auto font = SFontDesc::Parse(v, w.GetFont());
             if (!font) return E_INVALIDARG;
             w.font_ = *font;
             return S_OK;
         }},
        {L"colorText", [](SWindow& w, std::wstring_view v) { return ReadColour(w.text_colours_[0], v); }},
        {L"colorTextHover", [](SWindow& w, std::wstring_view v) { return ReadColour(w.text_colours_[1], v); }},
        {L"colorTextPush", [](SWindow& w, std::wstring_view v) { return ReadColour(w.text_colours_[2], v); }},
        {L"colorTextDisable", [](SWindow& w, std::wstring_view v) { return ReadColour(w.text_colours_[3], v); }},
        {L"align",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto g = ParseGravity(v);
             if (!g) return E_INVALIDARG;
             // Both bits are cleared first, since DT_LEFT is zero and could not displace an
             // earlier centre or right alignment. The vertical case below works the same way with
             // DT_TOP.
             w.text_format_ &= ~(DT_CENTER | DT_RIGHT);
             w.text_format_ |= *g == 0 ? DT_CENTER : (*g > 0 ? DT_RIGHT : DT_LEFT);
             return S_OK;
         }},
        {L"valign",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto g = ParseGravity(v);
             if (!g) return E_INVALIDARG;
             w.text_format_ &= ~(DT_VCENTER | DT_BOTTOM);
             w.text_format_ |= *g == 0 ? DT_VCENTER : (*g > 0 ? DT_BOTTOM : DT_TOP);
             return S_OK;
         }},
        {L"dotted",
         [](SWindow& w, std::wstring_view v) { return SetFormatBit(w.text_format_, DT_END_ELLIPSIS, ParseBool(v)); }},
        {L"multiLines",
         [](SWindow& w, std::wstring_view v) { return SetFormatBit(w.text_format_, DT_WORDBREAK, ParseBool(v)); }},
        {L"colorBkgnd", [](SWindow& w, std::wstring_view v) { return ReadColour(w.background_, v); }},
        {L"round",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto parts = SplitList(v, L',');
             const auto x = ParseInteger(parts[0]);
             // A single number serves for both radii: "8" gives 8 by 8, "8,4" gives 8 across and 4
             // down.
             const auto y = parts.size() > 1 ? ParseInteger(parts[1]) : x;
             if (!x || !y || *x < 0 || *y < 0 || parts.size() > 2) return E_INVALIDARG;
             w.round_ = CSize(static_cast<LONG>(*x), static_cast<LONG>(*y));
             return S_OK;
         }},
        {L"alpha",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto a = ParseInteger(v);
             if (!a || *a < 0 || *a > 255) return E_INVALIDARG;
             w.alpha_ = static_cast<BYTE>(*a);
             return S_OK;
         }},
        {L"skin", [](SWindow& w, std::wstring_view v) { return w.skin_.Set(v); }},
        {L"colorize",
         [](SWindow& w, std::wstring_view v) -> HRESULT {
             const auto c = ParseColor(v);
             if (!c) return E_INVALIDARG;
             w.SetColorize(*c);
             return S_OK;
         }},
    };
    return table;
}

// The end of the chain for overrides that pass on names they do not handle. An unknown name is no
// error: it sets the thread's flag, which BuildFromXml turns into a debug message, and returns
// S_FALSE so that nothing is redrawn.
HRESULT SWindow::OnAttribute(std::wstring_view name, std::wstring_view value, bool) {
    for (const auto& handler : BaseAttributes()) {
        if (EqualsNoCase(name, handler.name)) return handler.apply(*this, value);
    }
    t_unknown_attribute = true;
    return S_FALSE;
}

HRESULT SWindow::SetAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    // The value is resolved once, ahead of the virtual call, so overrides receive the final text.
    // An override that renames an attribute should forward to OnAttribute rather than come back
    // here, or the value would be resolved again.
    const std::wstring resolved = SApplication::Get().ResolveValue(value);
    const HRESULT hr = OnAttribute(name, resolved, loading);
    RedrawIf(hr, loading);
    return hr;
}

void SWindow::RedrawIf(HRESULT hr, bool loading) {
    // Tests for S_OK exactly, because SUCCEEDED would also accept S_FALSE. While loading, the
    // request is left to BuildFromXml, which makes it once for the whole element.
    if (hr != S_OK || loading) return;
    RequestRelayout();
    Invalidate();
}

// --- state -----------------------------------------------------------------------------------

void SWindow::SetVisible(bool visible, bool update) {
    if (visible == IsVisible()) return;
    // InvalidateRect ignores hidden elements, so the area is reported before the flag is set when
    // hiding and after it is cleared when showing.
    if (!visible) Invalidate();
    ModifyState(visible ? 0 : WndState_Invisible, visible ? WndState_Invisible : 0);
    if (!visible && container_) container_->OnElementHidden(this);
    // The parent is laid out again even when no repaint was asked for, since hiding or showing a
    // child can move its siblings.
    if (parent_) parent_->RequestRelayout();
    if (visible && update) Invalidate();
    // Descendants are told as well: their own flag is unchanged, but whether they can be seen may
    // not be.
    TellShownChanged();
    EventArgs args(this, EVT_VISIBLECHANGED, EventName(EVT_VISIBLECHANGED));
    args.bubble_up = false;
    FireEvent(args);
}

// Without check_parents just the element's own flag counts; with it, one hidden ancestor is enough
// to make the answer false.
bool SWindow::IsVisible(bool check_parents) const {
    if (state_ & WndState_Invisible) return false;
    return !check_parents || !parent_ || parent_->IsVisible(true);
}

void SWindow::EnableWindow(bool enable, bool update) {
    ModifyState(enable ? 0 : WndState_Disable, enable ? WndState_Disable : 0, update);
    // The host gets the same call as for hiding, because a disabled element can no longer be the
    // target of input either.
    if (!enable && container_) container_->OnElementHidden(this);
}

bool SWindow::IsDisabled(bool check_parents) const {
    if (state_ & WndState_Disable) return true;
    return check_parents && parent_ && parent_->IsDisabled(true);
}

// An element below a disabled ancestor does not carry the disabled bit itself, so it is added here
// for painting. Hover and push are dropped: a hovered child of a disabled panel is painted as
// disabled.
DWORD SWindow::GetDrawState() const {
    if (!IsDisabled(true)) return state_;
    return (state_ & ~(WndState_Hover | WndState_PushDown)) | WndState_Disable;
}

// Removes bits before adding, so a bit named in both ends up set. Returns the previous state. When
// nothing changes, there is neither a state event nor a repaint.
DWORD SWindow::ModifyState(DWORD add, DWORD remove, bool update) {
    const DWORD old_state = state_;
    state_ = (state_ & ~remove) | add;
    if (state_ != old_state) {
        OnStateChanged(old_state, state_);
        if (update) Invalidate();
    }
    return old_state;
}

void SWindow::OnStateChanged(DWORD old_state, DWORD new_state) {
    EventSwndStateChanged args(this, old_state, new_state);
    FireEvent(args);
}

void SWindow::SetWindowText(const std::wstring& text) {
    text_ = text;
    RequestRelayout();
    Invalidate();
}

void SWindow::SetColorize(COLORREF colour) {
    colorize_ = colour;
    // Overwrites the colours of the children present at the time of the call, down through the
    // whole subtree.
    for (auto& child : children_) child->SetColorize(colour);
    Invalidate();
}

// --- geometry --------------------------------------------------------------------------------

int SWindow::GetScale() const { return container_ ? container_->GetHostScale() : 100; }

// The outer rectangle less the margins, each converted from box_unit_ to pixels. A margin of 4 in
// a unit that follows the scale takes 6 pixels at a scale of 150.
CRect SWindow::GetClientRect() const {
    CRect r = rect_;
    const int scale = GetScale();
    auto px = [&](LONG v) { return SLayoutSize{static_cast<float>(v), box_unit_}.ToPixels(scale); };
    r.DeflateRect(RECT{px(margin_.left), px(margin_.top), px(margin_.right), px(margin_.bottom)});
    return r;
}

// Takes the padding off the client rectangle. At scale 100, a rectangle 0,0,100,30 with a margin
// of 2 and a padding of 5 on each side leaves 7,7,93,23.
CRect SWindow::GetContentRect() const {
    CRect r = GetClientRect();
    const int scale = GetScale();
    auto px = [&](LONG v) { return SLayoutSize{static_cast<float>(v), box_unit_}.ToPixels(scale); };
    r.DeflateRect(RECT{px(padding_.left), px(padding_.top), px(padding_.right), px(padding_.bottom)});
    return r;
}

void SWindow::Move(const CRect& rect) {
    if (!(rect == rect_)) {
        // Called on both sides of the assignment, so the area left behind is repainted along with
        // the new one.
        Invalidate();
        rect_ = rect;
        Invalidate();
        OnMoved();
    }
    // Runs even if the rectangle is unchanged, because a child's size or visibility may have
    // changed within the same space.
    UpdateChildrenPosition();
}

void SWindow::UpdateChildrenPosition() {
    // Cleared before the children are placed, so a relayout request made during placement stays
    // recorded.
    layout_dirty_ = false;
    layout_->LayoutChildren(*this, GetChildrenLayoutRect());
}

void SWindow::SetLayout(std::unique_ptr<ILayout> layout) {
    layout_ = std::move(layout);
    RequestRelayout();
}

void SWindow::RequestRelayout() {
    // Marks the whole chain of ancestors, since a change in size here can alter what each of them
    // measures. The layout itself is not done here but scheduled with the host.
    for (SWindow* w = this; w; w = w->parent_) w->layout_dirty_ = true;
    if (container_) container_->ScheduleRelayout();
}

CSize SWindow::GetContentSize(int width_hint) {
    if (text_.empty()) return CSize();
    // Text is measured on a tiny surface kept per thread, so a size can be asked for when no
    // painting is under way. Its dimensions do not limit the text.
    thread_local SOffscreen measure(1, 1);
    measure.target().SelectFont(GetFont(), GetScale());
    return measure.target().MeasureText(text_, text_format_, width_hint);
}

CSize SWindow::MeasureChildren(int width, int height) { return layout_->MeasureChildren(*this, width, height); }

// Returns the outer size, margins and padding included. An axis that is neither fill nor specified
// wraps around the larger of the children and the element's own content. Text 60 wide with a box
// of 10 asks for 70.
CSize SWindow::GetDesiredSize(int parent_width, int parent_height) {
    const CRect outer = rect_;
    const CRect content = GetContentRect();
    // The box around the content at the current scale.
    const int box_w = (content.left - outer.left) + (outer.right - content.right);
    const int box_h = (content.top - outer.top) + (outer.bottom - content.bottom);
    auto axis = [&](const SLayoutSize& size, int offered) {
        if (size.IsFill()) return std::max(0, offered);
        // Here -1 marks an axis still to be measured. Fill cannot produce it, as a negative offer
        // is raised to 0.
        return size.IsSpecified() ? LengthToPixels(size) : -1;
    };
    int width = axis(layout_param_.width, parent_width);
    int height = axis(layout_param_.height, parent_height);
    // With both axes known, the subtree need not be measured at all.
    if (width >= 0 && height >= 0) return CSize(width, height);
    CSize content_size;
    if (!children_.empty()) {
        // For an open axis the children are offered the parent's space, less this element's own
        // box.
        content_size = layout_->MeasureChildren(*this, (width >= 0 ? width : parent_width) - box_w,
                                                (height >= 0 ? height : parent_height) - box_h);
    }
    // Text is wrapped to a width only if that width is fixed: a width of 100 with a box of 20
    // measures the text for 80. An open width passes -1.
    const CSize text = GetContentSize(width >= 0 ? width - box_w : -1);
    content_size.cx = std::max(content_size.cx, text.cx);
    content_size.cy = std::max(content_size.cy, text.cy);
    if (width < 0) width = content_size.cx + box_w;
    if (height < 0) height = content_size.cy + box_h;
    return CSize(width, height);
}

// --- painting --------------------------------------------------------------------------------

void SWindow::Invalidate() { InvalidateRect(rect_); }

void SWindow::InvalidateRect(const CRect& rect) {
    if (!container_ || !IsVisible(true)) return;
    CRect visible = rect;
    // Clips to each ancestor, because a part outside one of them is not painted. If nothing is
    // left, the host is not bothered.
    for (const SWindow* w = parent_; w; w = w->parent_) visible = visible.Intersect(w->rect_);
    if (!visible.IsRectEmpty()) container_->InvalidateHostRect(visible);
}

// Inheritance is looked up at each call, so a change to a parent's font reaches descendants
// without a font of their own with no copying.
const SFontDesc& SWindow::GetFont() const {
    if (font_) return *font_;
    return parent_ ? parent_->GetFont() : SApplication::Get().GetDefaultFont();
}

// The colours are indexed normal, hover, pushed and disabled. A missing one falls back to the
// element's normal colour, then to the parent's current text colour, and finally to opaque black.
// With just colorText set, a hovered element keeps that colour.
COLORREF SWindow::GetTextColor() const {
    const int index = StateIndex(GetDrawState(), 4);
    if (text_colours_[index] != CR_INVALID) return text_colours_[index];
    if (text_colours_[0] != CR_INVALID) return text_colours_[0];
    return parent_ ? parent_->GetTextColor() : RGBA(0, 0, 0, 255);
}

ISkinObj* SWindow::GetBkgndSkin() const { return skin_.Get(GetScale()); }

CSize SWindow::GetRoundRadius() const {
    return CSize(LengthToPixels(SLayoutSize{static_cast<float>(round_.cx)}),
                 LengthToPixels(SLayoutSize{static_cast<float>(round_.cy)}));
}

void SWindow::OnEraseBkgnd(SRenderTarget& rt) {
    // The colour is laid down first, so it shows through where the skin is transparent.
    if (background_ != CR_INVALID) rt.FillRoundRect(rect_, GetRoundRadius(), background_);
    if (ISkinObj* skin = GetBkgndSkin()) skin->Draw(rt, rect_, GetDrawState(), 255, colorize_);
}

void SWindow::OnPaint(SRenderTarget& rt) {
    if (text_.empty()) return;
    rt.SelectFont(GetFont(), GetScale());
    rt.DrawText(text_, GetContentRect(), text_format_, GetTextColor());
}

// Paints the element, then its children in list order, so later siblings lie on top. The
// visibility test looks at the own flag alone: a hidden ancestor would have returned before
// reaching its children.
void SWindow::Draw(SRenderTarget& rt, const CRect& dirty) {
    if (!IsVisible()) return;
    const CRect area = rect_.Intersect(dirty);
    if (area.IsRectEmpty()) return;
    rt.PushClipRect(area);
    // The element and its children are collected in one group, so the alpha applies to the
    // finished picture. Applied to each part separately, overlapping parts would show through one
    // another.
    if (alpha_ < 255) cairo_push_group(rt.cr());
    OnEraseBkgnd(rt);
    OnPaint(rt);
    for (auto& child : children_) {
        const CRect child_area = area.Intersect(GetChildClipRect(*child));
        if (!child_area.IsRectEmpty()) child->Draw(rt, child_area);
    }
    if (alpha_ < 255) {
        // The group is composed while the clip is still in force. Clip and group have to be closed
        // in the reverse order of opening.
        cairo_pop_group_to_source(rt.cr());
        cairo_paint_with_alpha(rt.cr(), alpha_ / 255.0);
    }
    rt.PopClip();
}

// --- timers, capture, focus ------------------------------------------------------------------

bool SWindow::SetTimer(UINT id, UINT elapse_ms) {
    return container_ && container_->SetElementTimer(this, id, elapse_ms);
}
void SWindow::KillTimer(UINT id) {
    if (container_) container_->KillElementTimer(this, id);
}
void SWindow::SetCapture() {
    if (container_) container_->SetElementCapture(this);
}
void SWindow::ReleaseCapture() {
    // Releases the capture just when this element holds it, so a late call cannot take it from
    // another one.
    if (container_ && IsCaptured()) container_->SetElementCapture(nullptr);
}
bool SWindow::IsCaptured() const { return container_ && container_->GetElementCapture() == this; }
SFocusManager* SWindow::FocusScope() const {
    // Starts at the parent: an element with a focus manager of its own rules its descendants but
    // is itself focused through the scope outside it. The host's manager is the last resort, and a
    // detached tree may have none.
    for (SWindow* w = parent_; w; w = w->parent_) {
        if (SFocusManager* own = w->GetOwnFocusManager()) return own;
    }
    return container_ ? &container_->GetFocusManager() : nullptr;
}
void SWindow::SetFocus() {
    if (SFocusManager* scope = FocusScope()) scope->SetFocusedElement(this);
}
void SWindow::KillFocus() {
    // Clears the focus only if it is on this element, so focus that has already moved elsewhere is
    // left there.
    if (SFocusManager* scope = FocusScope(); scope && scope->GetFocusedElement() == this)
        scope->SetFocusedElement(nullptr);
}
bool SWindow::IsFocused() const {
    const SFocusManager* scope = FocusScope();
    return scope && scope->GetFocusedElement() == this;
}
bool SWindow::ShowsFocusFrame() const {
    const SHostWnd* host = GetContainer();
    return host && host->ShowsFocusFrames() && IsFocused();
}
bool SWindow::IsFocusable() const { return focusable_ && IsVisible(true) && !IsDisabled(true); }

const wchar_t* SWindow::GetCursorName(CPoint) const { return cursor_.c_str(); }

bool SWindow::OnUpdateToolTip(CPoint, SwndToolTipInfo& info) const {
    if (tooltip_.empty()) return false;
    info = SwndToolTipInfo{0, rect_, tooltip_};
    return true;
}

// --- events and messages ---------------------------------------------------------------------

bool SWindow::FireEvent(EventArgs& args) {
    // A muted element also stops events climbing up from below, since bubbling passes through this
    // method on each owner.
    if (events_.IsMuted()) return false;
    events_.Fire(args);
    // An event goes on to the owner if no handler took it and it is allowed to bubble. The result
    // tells whether some handler along the way did.
    if (args.handled > 0 || !args.bubble_up) return args.handled > 0;
    if (SWindow* owner = GetOwner()) return owner->FireEvent(args);
    // Reached without an owner. Just the host element passes the event on to OnFireEvent; at the
    // top of a detached tree it ends here.
    if (container_ && container_ == this) return container_->OnFireEvent(args);
    return false;
}

bool SWindow::FireCommand() {
    EventCmd args(this);
    return FireEvent(args);
}

// A handler counts as having taken the message unless it calls SetMsgHandled(false). The previous
// flag is saved and restored, so a message sent to the same element from within a handler does not
// disturb the outer answer.
LRESULT SWindow::SSendMessage(UINT message, WPARAM wparam, LPARAM lparam, BOOL* handled) {
    const bool outer = msg_handled_;
    msg_handled_ = true;
    LRESULT result = 0;
    const bool took = ProcessSwndMessage(message, wparam, lparam, result) && msg_handled_;
    msg_handled_ = outer;
    if (handled) *handled = took;
    return result;
}

bool SWindow::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    // The point is unpacked for each message but has meaning for the mouse messages alone. The
    // signed macros keep coordinates left of or above the origin negative, as happens under
    // capture.
    const CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    const auto flags = static_cast<UINT>(wparam);
    result = 0;
    switch (message) {
        case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return true;
        case WM_LBUTTONUP: OnLButtonUp(flags, point); return true;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return true;
        case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return true;
        case WM_MOUSEMOVE: OnMouseMove(flags, point); return true;
        case WM_MOUSEHOVER: OnMouseHover(); return true;
        case WM_MOUSELEAVE: OnMouseLeave(); return true;
        // For key messages the low word holds the repeat count and the high word the key flags.
        case WM_KEYDOWN: OnKeyDown(flags, LOWORD(lparam), HIWORD(lparam)); return true;
        case WM_KEYUP: OnKeyUp(flags, LOWORD(lparam), HIWORD(lparam)); return true;
        case WM_CHAR: OnChar(flags, LOWORD(lparam), HIWORD(lparam)); return true;
        case WM_SETFOCUS: OnSetFocus(); return true;
        case WM_KILLFOCUS: OnKillFocus(); return true;
        case WM_TIMER: OnTimer(static_cast<UINT>(wparam)); return true;
        case UM_SETSCALE: OnScaleChanged(static_cast<int>(wparam)); return true;
        default: return false;
    }
}

void SWindow::OnLButtonDown(UINT, CPoint) {
    // With the capture, the button release arrives here even when the mouse has left the element.
    SetCapture();
    ModifyState(WndState_PushDown, 0, true);
}

void SWindow::OnLButtonUp(UINT, CPoint point) {
    // Read before the state is cleared below. A click needs both a press that began on this
    // element and a release inside it: dragging off before letting go cancels it, and a release
    // after a press elsewhere does nothing.
    const bool was_pushed = (state_ & WndState_PushDown) != 0;
    ReleaseCapture();
    ModifyState(0, WndState_PushDown, true);
    if (was_pushed && rect_.PtInRect(point)) OnClick();
}

// Windows sends this message in place of the second button press, so treating it as a press makes
// two quick clicks count as two.
void SWindow::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }
void SWindow::OnRButtonDown(UINT, CPoint) {}
void SWindow::OnMouseMove(UINT, CPoint) {}

void SWindow::OnMouseHover() {
    // The state changes before the event is fired, so handlers find the hover bit already set.
    ModifyState(WndState_Hover, 0, true);
    EventArgs args(this, EVT_MOUSE_HOVER, EventName(EVT_MOUSE_HOVER));
    args.bubble_up = false;
    FireEvent(args);
}

void SWindow::OnMouseLeave() {
    ModifyState(0, WndState_Hover, true);
    EventArgs args(this, EVT_MOUSE_LEAVE, EventName(EVT_MOUSE_LEAVE));
    args.bubble_up = false;
    FireEvent(args);
}

// Keys are declined by default, so SSendMessage reports them as not handled and the sender may use
// them otherwise. A control that wants keys overrides these methods.
void SWindow::OnKeyDown(UINT, UINT, UINT) { SetMsgHandled(false); }
void SWindow::OnKeyUp(UINT, UINT, UINT) { SetMsgHandled(false); }
void SWindow::OnChar(UINT, UINT, UINT) { SetMsgHandled(false); }

void SWindow::OnSetFocus() {
    EventArgs args(this, EVT_SETFOCUS, EventName(EVT_SETFOCUS));
    args.bubble_up = false;
    FireEvent(args);
    // Focus may change how the element looks, such as its focus frame, without changing a state
    // bit, so ModifyState would not trigger this repaint.
    Invalidate();
}

void SWindow::OnKillFocus() {
    EventArgs args(this, EVT_KILLFOCUS, EventName(EVT_KILLFOCUS));
    args.bubble_up = false;
    FireEvent(args);
    Invalidate();
}

void SWindow::OnTimer(UINT) { SetMsgHandled(false); }
void SWindow::OnScaleChanged(int) {}

void SWindow::TellShownChanged() {
    OnShownChanged();
    // Goes by index and rereads the size, because OnShownChanged may add or remove children, which
    // would invalidate iterators.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]) children_[i]->TellShownChanged();
    }
}
void SWindow::OnClick() { FireCommand(); }

void SWindow::OnLayoutTreeScale(int scale) {
    // The element adapts before its children, so they meet a parent that already follows the new
    // scale.
    SSendMessage(UM_SETSCALE, static_cast<WPARAM>(scale));
    // A child's scale change may rebuild its siblings (a list header re-lays its rows), so the
    // walk goes by index over the children as they are at each step.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]) children_[i]->OnLayoutTreeScale(scale);
    }
}

void SWindow::NotifyContainerReady() {
    if (!ready_) {
        // Set before the call, so that a notification arriving from inside OnContainerReady does
        // not run it a second time.
        ready_ = true;
        OnContainerReady();
    }
    // Children are visited even when this element was ready before, which lets newly added ones
    // below it be told.
    for (auto& child : children_) child->NotifyContainerReady();
}

void SWindow::NotifyContainerReadyIfLive() {
    // Elements built before the host's tree is ready are not told here, so OnContainerReady does
    // not run on a half-built tree.
    if (container_ && container_->IsTreeReady()) NotifyContainerReady();
}

// Finds the topmost element at a point by going through the children from last to first, the
// reverse of painting. An element that does not take the mouse can still return a child that does;
// otherwise null lets the search continue with what lies beneath.
SWindow* SWindow::HitTest(CPoint point) {
    if (!IsVisible() || !rect_.PtInRect(point)) return nullptr;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if (!GetChildClipRect(**it).PtInRect(point)) continue;
        if (SWindow* hit = (*it)->HitTest(point)) return hit;
    }
    return TakesMouse() ? this : nullptr;
}

// An element counts as within itself. A null element gives false, as the loop is not entered.
bool IsWithin(const SWindow* element, const SWindow* root) {
    for (const SWindow* w = element; w; w = w->GetParent()) {
        if (w == root) return true;
    }
    return false;
}

bool IsButtonPress(UINT message) {
    // A left double click is included because it takes the place of the second WM_LBUTTONDOWN.
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK;
}

}  // namespace SOUI
