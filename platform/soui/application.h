#pragma once
// SApplication: one per program, made before the first host window. It knows the element and
// skin classes, finds resources through its providers, and holds what the UI definitions
// declare: skins, styles, strings, colours, named ids, the default font and unit.

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soui/bitmap.h"
#include "platform/soui/font.h"
#include "platform/soui/layout_size.h"
#include "platform/soui/object_factory.h"
#include "platform/soui/res_provider.h"
#include "platform/soui/cursor_loader.h"
#include "platform/soui/skin.h"
#include "platform/soui/style_pool.h"
#include "platform/soui/xml_source.h"

namespace SOUI {

class SWindow;
class SRealWnd;
class IToolTip;
class SMessageLoop;

// Makes the tooltip of each host window; the host offers it every message as a filter.
class ITooltipFactory {
public:
    virtual ~ITooltipFactory() = default;
    virtual IToolTip* CreateToolTip(HWND host) = 0;
    virtual void DestroyToolTip(IToolTip* tooltip) = 0;
};

// Makes the native windows of SRealWnd elements ("wndclass" says which).
class IRealWndHandler {
public:
    virtual ~IRealWndHandler() = default;
    virtual HWND OnRealWndCreate(SRealWnd& element) = 0;
    virtual void OnRealWndDestroy(SRealWnd& element) = 0;
    // The element moved; the handler may place the native window itself and return true.
    virtual bool OnRealWndSize(SRealWnd&) { return false; }
};

class SApplication {
public:
    // `host_class_name` is the native window class of every host window.
    explicit SApplication(std::wstring host_class_name);
    ~SApplication();
    SApplication(const SApplication&) = delete;
    SApplication& operator=(const SApplication&) = delete;

    // The application; made before any element.
    static SApplication& Get();
    static bool Exists();

    const std::wstring& HostClassName() const { return host_class_name_; }

    // --- classes -----------------------------------------------------------------------------
    SObjectFactory<SWindow>& WindowFactory() { return windows_; }
    SObjectFactory<ISkinObj>& SkinFactory() { return skins_factory_; }
    template <class T>
    void RegisterWindowClass() {
        windows_.Register<T>();
    }
    template <class T>
    void RegisterSkinClass() {
        skins_factory_.Register<T>();
    }
    std::unique_ptr<SWindow> CreateWindowByName(std::wstring_view class_name) const;

    // --- resources ---------------------------------------------------------------------------
    // Providers added later are asked first.
    void AddResProvider(std::unique_ptr<IResProvider> provider);
    std::optional<std::string> LoadResource(const ResourceId& id, std::wstring* origin = nullptr) const;
    // A parsed XML resource, kept for the application's life; null with a message.
    const SXmlSource* LoadXml(const ResourceId& id, std::wstring& error);
    // A picture by resource name ("PNG:logo", or "logo" for a PNG); cached; any thread.
    std::shared_ptr<SBitmap> LoadImage(std::wstring_view src);
    // A system cursor by its name ("arrow", "hand", ...) or a CURSOR resource; null for none.
    HCURSOR LoadCursor(std::wstring_view name) { return cursors_.Load(name); }

    // --- UI definitions ----------------------------------------------------------------------
    // Reads a UIDEF resource: <font>, <unit>, <string>, <color>, <id>, <skin>, <style>,
    // <objattr>. False with LastError set.
    bool InitUiDef(std::wstring_view resource);
    void SetString(std::wstring name, std::wstring value) { strings_[std::move(name)] = std::move(value); }
    void SetColor(std::wstring name, COLORREF value) { colours_[std::move(name)] = value; }
    // "@string/x" and "@color/x" become the table's value; other text is returned as it is.
    std::wstring ResolveValue(std::wstring_view value) const;
    void AddNamedId(std::wstring name, int id) { named_ids_[std::move(name)] = id; }
    int GetNamedId(std::wstring_view name) const;
    const SFontDesc& GetDefaultFont() const { return default_font_; }
    void SetDefaultFont(const SFontDesc& font) { default_font_ = font; }
    SizeUnit GetDefaultUnit() const { return default_unit_; }
    void SetDefaultUnit(SizeUnit unit) { default_unit_ = unit; }

    // Skins by name at a scale; a skin declared at one scale is copied for the others.
    bool AddSkin(std::unique_ptr<ISkinObj> skin);
    ISkinObj* GetSkin(std::wstring_view name, int scale);
    SStylePoolMgr& StylePools() { return styles_; }
    pugi::xml_node GetStyle(std::wstring_view name) const { return styles_.Get(name); }
    // Default attributes of an element class (the <objattr> of the UI definitions).
    pugi::xml_node GetClassDefaults(std::wstring_view class_name) const;

    // --- services for host windows -----------------------------------------------------------
    // The kit's own tooltip unless replaced; null for none.
    void SetTooltipFactory(ITooltipFactory* factory) { tooltip_factory_ = factory; }
    ITooltipFactory* GetTooltipFactory() const { return tooltip_factory_; }
    void SetRealWndHandler(IRealWndHandler* handler) { real_wnd_handler_ = handler; }
    IRealWndHandler* GetRealWndHandler() const { return real_wnd_handler_; }
    // The main loop of the thread that made the application.
    SMessageLoop& GetMsgLoop() { return *main_loop_; }
    int Run();

    // Why the last layout or resource failed ("file:line: reason").
    const std::wstring& LastError() const { return last_error_; }
    void SetLastError(std::wstring error);

    // One section of UI definitions (<skin>, <style>, <color>, ...) from a document read
    // through LoadXml; false with LastError set.
    bool LoadUiDefSection(pugi::xml_node section, const SXmlSource& source);

private:
    // `following`: the documents whose sections led here through their "src", outermost first.
    bool LoadUiDefSection(pugi::xml_node section, const SXmlSource& source,
                          std::vector<const SXmlSource*>& following);
    bool LoadTable(pugi::xml_node section, bool colours, const SXmlSource& source);
    bool LoadSkins(pugi::xml_node section, const SXmlSource& source);

    std::wstring host_class_name_;
    SObjectFactory<SWindow> windows_;
    SObjectFactory<ISkinObj> skins_factory_;
    std::vector<std::unique_ptr<IResProvider>> providers_;
    std::map<std::wstring, std::unique_ptr<SXmlSource>> xml_cache_;
    std::mutex images_mutex_;
    std::map<std::wstring, std::shared_ptr<SBitmap>> images_;
    SCursorLoader cursors_{*this};

    std::map<std::wstring, std::wstring> strings_;
    std::map<std::wstring, COLORREF> colours_;
    std::map<std::wstring, int, std::less<>> named_ids_;
    SFontDesc default_font_;
    SizeUnit default_unit_ = SizeUnit::kDp;
    std::map<std::wstring, std::map<int, std::unique_ptr<ISkinObj>>> skin_pool_;
    SStylePoolMgr styles_;
    pugi::xml_document class_defaults_;

    std::unique_ptr<ITooltipFactory> kit_tooltips_;
    ITooltipFactory* tooltip_factory_ = nullptr;
    IRealWndHandler* real_wnd_handler_ = nullptr;
    std::unique_ptr<SMessageLoop> main_loop_;
    std::wstring last_error_;
};

}  // namespace SOUI
