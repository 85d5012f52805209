/*
 * Holds what the windows of one application share: the window and skin classes, resources, and the
 * strings, colours, ids, styles and skins read from UI definitions. The constructor registers the
 * kit's classes; resource providers must be added before InitUiDef, which loads an XML resource
 * through them and sorts its sections into the tables. Windows then look up values, skins and
 * class defaults there. Parsed XML, pictures and scaled skins are kept once made, and failures
 * while reading definitions end up in SetLastError.
 */
#include "platform/soui/application.h"

#include <algorithm>

#include "platform/soui/attribute_text.h"
#include "platform/soui/caption.h"
#include "platform/soui/control_classes.h"
#include "platform/soui/list_controls.h"
#include "platform/soui/message_loop.h"
#include "platform/soui/real_wnd.h"
#include "platform/soui/skin_color_rect.h"
#include "platform/soui/skin_image_frame.h"
#include "platform/soui/skin_image_list.h"
#include "platform/soui/skin_scrollbar.h"
#include "platform/soui/skin_shadow.h"
#include "platform/soui/tip_window.h"
#include "platform/soui/window.h"
#include "platform/win32/debug_output.h"

namespace SOUI {

namespace {
// The application that Get() returns, set by the constructor and not owned here.
SApplication* g_application = nullptr;
}  // namespace

// tooltip_factory_ starts as a plain pointer to the object kit_tooltips_ owns. Members are
// initialised in the order of their declaration, so kit_tooltips_ has to be declared first.
SApplication::SApplication(std::wstring host_class_name)
    : host_class_name_(std::move(host_class_name)),
      kit_tooltips_(std::make_unique<STipWndFactory>()),
      tooltip_factory_(kit_tooltips_.get()),
      main_loop_(std::make_unique<SMessageLoop>()) {
    // Set before the registrations, so that Get() already works inside them.
    g_application = this;
    windows_.Register<SWindow>();
    windows_.Register<SCaption>();
    windows_.Register<SRealWnd>();
    RegisterListControls(windows_);
    skins_factory_.Register<SSkinImgList>();
    skins_factory_.Register<SSkinImgFrame>();
    skins_factory_.Register<SSkinColorRect>();
    skins_factory_.Register<SSkinShadow>();
    skins_factory_.Register<SSkinScrollbar>();
    RegisterControlClasses(*this);
}

SApplication::~SApplication() {
    // If another application was created since, the pointer is that one's and stays.
    if (g_application == this) g_application = nullptr;
}

// Needs a living application; where there may be none, ask Exists() first.
SApplication& SApplication::Get() { return *g_application; }
bool SApplication::Exists() { return g_application != nullptr; }

std::unique_ptr<SWindow> SApplication::CreateWindowByName(std::wstring_view class_name) const {
    return windows_.Create(class_name);
}

void SApplication::SetLastError(std::wstring error) {
    // Only the latest error is kept, but each one also goes to the debug output.
    last_error_ = std::move(error);
    OutputDebugStringW((L"soui: " + last_error_ + L"\n").c_str());
}

// --- resources -------------------------------------------------------------------------------

void SApplication::AddResProvider(std::unique_ptr<IResProvider> provider) {
    // Put in front, so the provider added last is asked first and can replace single resources of
    // the earlier ones.
    providers_.insert(providers_.begin(), std::move(provider));
}

std::optional<std::string> SApplication::LoadResource(const ResourceId& id, std::wstring* origin) const {
    for (const auto& provider : providers_) {
        // The first provider that has the resource decides; later ones are not asked. When none
        // has it, origin stays untouched.
        if (!provider->HasResource(id)) continue;
        if (origin) *origin = provider->Origin(id);
        return provider->Read(id);
    }
    return std::nullopt;
}

// The cache owns the parsed source and the caller gets a plain pointer to it. Failures are not
// cached, so a later call tries again. No lock is taken here, unlike in LoadImage, so calls must
// not overlap.
const SXmlSource* SApplication::LoadXml(const ResourceId& id, std::wstring& error) {
    const std::wstring key = id.ToString();
    if (const auto it = xml_cache_.find(key); it != xml_cache_.end()) return it->second.get();
    std::wstring origin;
    auto bytes = LoadResource(id, &origin);
    if (!bytes) {
        error = L"no resource " + key;
        return nullptr;
    }
    auto source = SXmlSource::Parse(origin, std::move(*bytes), error);
    if (!source) return nullptr;
    return xml_cache_.emplace(key, std::move(source)).first->second.get();
}

std::shared_ptr<SBitmap> SApplication::LoadImage(std::wstring_view src) {
    ResourceId id;
    // A source without a type counts as a PNG. Parsing the joined id again brings both ways of
    // writing it to one key, so the picture is cached once.
    if (SplitResourceId(src, id.type, id.name) == 1) id.type = L"PNG";
    id = ResourceId::Parse(id.type + L":" + id.name);
    const std::wstring key = id.ToString();
    {
        std::lock_guard lock(images_mutex_);
        if (const auto it = images_.find(key); it != images_.end()) return it->second;
    }
    // Decoding runs outside the lock, so workers decode side by side.
    const auto bytes = LoadResource(id);
    std::wstring error;
    auto bitmap = bytes ? SBitmap::Decode(*bytes, error) : nullptr;
    // Nothing is stored for a missing or unreadable picture, so the next call tries it again.
    if (!bitmap) return nullptr;
    std::lock_guard lock(images_mutex_);
    // Two workers may have decoded the same picture meanwhile. emplace keeps the one stored first
    // and both callers get that one; the other is dropped.
    return images_.emplace(key, std::move(bitmap)).first->second;
}

// --- UI definitions --------------------------------------------------------------------------

std::wstring SApplication::ResolveValue(std::wstring_view value) const {
    // The prefixes are 8 and 7 characters long, and the rest is the name. The value found is not
    // resolved again, and an unknown name returns the text as it was written.
    if (value.starts_with(L"@string/")) {
        const auto it = strings_.find(std::wstring(value.substr(8)));
        if (it != strings_.end()) return it->second;
    } else if (value.starts_with(L"@color/")) {
        const auto it = colours_.find(std::wstring(value.substr(7)));
        if (it != colours_.end()) {
            wchar_t text[16];
            // Red, green, blue, alpha: 255, 128, 0, 255 gives "#ff8000ff". Nine characters and the
            // terminator fit the buffer.
            swprintf(text, 16, L"#%02x%02x%02x%02x", GetRValue(it->second), GetGValue(it->second),
                     GetBValue(it->second), GetAValue(it->second));
            return text;
        }
    }
    return std::wstring(value);
}

int SApplication::GetNamedId(std::wstring_view name) const {
    const auto it = named_ids_.find(name);
    // An unknown name gives 0, so an id declared as 0 cannot be told from a missing one.
    return it == named_ids_.end() ? 0 : it->second;
}

bool SApplication::AddSkin(std::unique_ptr<ISkinObj> skin) {
    if (!skin || skin->GetName().empty()) return false;
    auto& scales = skin_pool_[skin->GetName()];
    const int scale = skin->GetScale();
    // A skin with the same name and scale is replaced and destroyed, so pointers to it that
    // GetSkin gave out end here.
    scales[scale] = std::move(skin);
    return true;
}

// A scale that was not declared is made once and kept: with only 100 declared, the first request
// for 150 stores a copy under 150 and the next one finds it. The pool owns the skin; an unknown
// name gives null.
ISkinObj* SApplication::GetSkin(std::wstring_view name, int scale) {
    const auto it = skin_pool_.find(std::wstring(name));
    if (it == skin_pool_.end() || it->second.empty()) return nullptr;
    auto& scales = it->second;
    if (const auto exact = scales.find(scale); exact != scales.end()) return exact->second.get();
    // Copy from the declared scale nearest to 100.
    const auto base = scales.count(100) ? scales.find(100) : scales.begin();
    auto copy = base->second->Scaled(scale);
    ISkinObj* raw = copy.get();
    scales[scale] = std::move(copy);
    return raw;
}

pugi::xml_node SApplication::GetClassDefaults(std::wstring_view class_name) const {
    // The first match wins, so of two entries for one class the one loaded earlier counts.
    for (const auto& node : class_defaults_.children()) {
        if (EqualsNoCase(FromUtf8(node.name()), class_name)) return node;
    }
    return {};
}

bool SApplication::InitUiDef(std::wstring_view resource) {
    std::wstring error;
    const SXmlSource* source = LoadXml(ResourceId::Parse(resource), error);
    if (!source) {
        SetLastError(L"cannot load the UI definitions " + std::wstring(resource) + L": " + error);
        return false;
    }
    const pugi::xml_node root = source->doc().document_element();
    // Sections take effect in document order, so strings and colours must stand before the skins
    // that use them. A failure stops the loading, but what was read before it stays.
    for (const auto& section : root.children()) {
        if (!LoadUiDefSection(section, *source)) return false;
    }
    return true;
}

bool SApplication::LoadUiDefSection(pugi::xml_node section, const SXmlSource& source) {
    std::vector<const SXmlSource*> following;
    return LoadUiDefSection(section, source, following);
}

// following holds the sources whose references led here, outermost first, without the current one.
bool SApplication::LoadUiDefSection(pugi::xml_node section, const SXmlSource& source,
                                    std::vector<const SXmlSource*>& following) {
    const std::string name = section.name();
    // A section may live in a resource of its own: <skin src="UIDEF:skins"/>.
    if (const auto src = section.attribute("src"); src && name != "font") {
        std::wstring error;
        const SXmlSource* external = LoadXml(ResourceId::Parse(FromUtf8(src.value())), error);
        if (!external) {
            SetLastError(source.Where(section) + L": " + error);
            return false;
        }
        // The current source is not in the list yet, so it is compared on its own. If A refers to
        // B and B back to A, the list holds A while B is read, and the second test finds it.
        if (external == &source || std::find(following.begin(), following.end(), external) != following.end()) {
            SetLastError(source.Where(section) + L": the section's source \"" + FromUtf8(src.value()) +
                         L"\" leads back to itself");
            return false;
        }
        following.push_back(&source);
        // The external root element takes the section's place: its name, not that of the referring
        // element, decides how it is read.
        const bool loaded = LoadUiDefSection(external->doc().document_element(), *external, following);
        // Only the open chain is remembered, so two sections may use the same resource one after
        // the other.
        following.pop_back();
        return loaded;
    }
    if (name == "font") {
        // Without a size attribute the size is 12.
        const auto font = SFontDesc::Parse(L"face:" + FromUtf8(section.attribute("face").value()) + L",size:" +
                                               FromUtf8(section.attribute("size").as_string("12")),
                                           default_font_);
        if (!font) {
            SetLastError(source.Where(section) + L": bad default font");
            return false;
        }
        default_font_ = *font;
    } else if (name == "unit") {
        const auto unit = SLayoutSize::ParseUnit(FromUtf8(section.attribute("defaultUnit").value()));
        if (!unit) {
            SetLastError(source.Where(section) + L": unknown unit");
            return false;
        }
        default_unit_ = *unit;
    } else if (name == "string" || name == "color") {
        return LoadTable(section, name == "color", source);
    } else if (name == "id") {
        for (const auto& item : section.children()) {
            // A missing or unreadable number becomes 0; a name given again takes the later value.
            named_ids_[FromUtf8(item.name())] = item.attribute("value").as_int();
        }
    } else if (name == "skin") {
        return LoadSkins(section, source);
    } else if (name == "style") {
        for (const auto& style : section.children()) styles_.Global().Add(style);
    } else if (name == "objattr") {
        // The entries are copied into a document of the application's own, adding to those from
        // earlier sections.
        for (const auto& defaults : section.children()) class_defaults_.append_copy(defaults);
    }
    // A section with an unknown name is passed over and counts as loaded.
    return true;
}

bool SApplication::LoadTable(pugi::xml_node section, bool colours, const SXmlSource& source) {
    for (const auto& item : section.children()) {
        // Comments and loose text between the entries are skipped.
        if (item.type() != pugi::node_element) continue;
        const std::wstring key = FromUtf8(item.name());
        const std::wstring value =
            FromUtf8(item.attribute("value") ? item.attribute("value").value() : item.text().get());
        if (!colours) {
            strings_[key] = value;
            continue;
        }
        // Colours are parsed at once, so a bad one is reported with its place in the source;
        // strings are taken as they are.
        const auto colour = ParseColor(value);
        if (!colour) {
            SetLastError(source.Where(item) + L": bad colour \"" + value + L"\"");
            return false;
        }
        colours_[key] = *colour;
    }
    return true;
}

bool SApplication::LoadSkins(pugi::xml_node section, const SXmlSource& source) {
    for (const auto& node : section.children()) {
        if (node.type() != pugi::node_element) continue;
        auto skin = skins_factory_.Create(FromUtf8(node.name()));
        if (!skin) {
            SetLastError(source.Where(node) + L": unknown skin class \"" + FromUtf8(node.name()) + L"\"");
            return false;
        }
        for (const auto& a : node.attributes()) {
            // References are resolved now, so a string or colour changed later does not reach a
            // skin already loaded.
            const std::wstring value = ResolveValue(FromUtf8(a.value()));
            if (FAILED(skin->SetAttribute(FromUtf8(a.name()), value))) {
                SetLastError(source.Where(node) + L": skin attribute " + FromUtf8(a.name()) + L"=\"" + value +
                             L"\" refused");
                return false;
            }
        }
        // The name can be judged only after all the attributes are set.
        if (!AddSkin(std::move(skin))) {
            SetLastError(source.Where(node) + L": a skin needs a name");
            return false;
        }
    }
    return true;
}

int SApplication::Run() { return main_loop_->Run(); }

}  // namespace SOUI
