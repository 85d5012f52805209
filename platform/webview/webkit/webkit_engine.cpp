// The engine library ("node.dll", built as libnode.so beside the program): pages over
// WebKitGTK 4.1, each drawn off-screen into a window of its own whose pixels the web view
// control copies into the kit's painting, with input handed to it as GDK events. Off-screen
// drawing keeps the page inside the kit's clipping, rounded corners and translucency, which a
// native child window over the element would escape.

#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/webview/web_engine.h"

namespace velmora::webview {
namespace {

constexpr unsigned kMouseMove = 0x0200, kLButtonDown = 0x0201, kLButtonUp = 0x0202, kLButtonDblClk = 0x0203,
                   kRButtonDown = 0x0204, kRButtonUp = 0x0205, kRButtonDblClk = 0x0206, kMButtonDown = 0x0207,
                   kMButtonUp = 0x0208, kMButtonDblClk = 0x0209;
// The engine's cursor kinds the view reports.
constexpr int kCursorPointer = 0, kCursorHand = 2, kCursorIBeam = 3;
constexpr unsigned kKeyDown = 0x0100, kKeyUp = 0x0101, kChar = 0x0102;

std::string JsonText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Bound calls reach the program as synchronous requests to a scheme the program serves, so the
// page's script gets the function's value back in the same call.
constexpr char kCallScheme[] = "velmora-call";

// Each bound name becomes a function of the page; its arguments travel as text in the request's
// query ("a=" each), and the answer is "=" and the value's text, or nothing for undefined.
std::string BindingScript(const std::vector<std::string>& names) {
    std::string script =
        "(function(){function bind(n){window[n]=function(){var q=Array.prototype.map.call(arguments,"
        "function(x){return 'a='+encodeURIComponent(String(x));}).join('&');var r=new XMLHttpRequest();r.open('GET','" +
        std::string(kCallScheme) +
        "://call/'+encodeURIComponent(n)+'?'+q,false);r.send();var t=r.responseText;"
        "return t?t.substring(1):undefined;};}";
    for (const auto& name : names) script += "bind(" + JsonText(name) + ");";
    return script + "})();";
}

std::wstring WideOf(const std::string& utf8) {
    glong written = 0;
    gunichar* wide = g_utf8_to_ucs4(utf8.c_str(), -1, nullptr, &written, nullptr);
    std::wstring text = wide ? std::wstring(reinterpret_cast<wchar_t*>(wide), static_cast<std::size_t>(written)) : L"";
    g_free(wide);
    return text;
}

std::string Unescaped(const std::string& text) {
    char* plain = g_uri_unescape_string(text.c_str(), nullptr);
    std::string result = plain ? plain : "";
    g_free(plain);
    return result;
}

// The page's input method: WebKit tells it where the caret is, and text composed outside the
// page is committed through it.
struct PageInputMethod {
    WebKitInputMethodContext parent;
    GdkRectangle caret;
};
struct PageInputMethodClass {
    WebKitInputMethodContextClass parent;
};
G_DEFINE_TYPE(PageInputMethod, page_input_method, WEBKIT_TYPE_INPUT_METHOD_CONTEXT)

void page_input_method_init(PageInputMethod* self) { self->caret = {}; }

void page_input_method_class_init(PageInputMethodClass* klass) {
    auto* base = reinterpret_cast<WebKitInputMethodContextClass*>(klass);
    base->notify_cursor_area = [](WebKitInputMethodContext* context, int x, int y, int width, int height) {
        reinterpret_cast<PageInputMethod*>(context)->caret = {x, y, width, height};
    };
    base->filter_key_event = [](WebKitInputMethodContext*, GdkEventKey*) -> gboolean { return FALSE; };
    base->get_preedit = [](WebKitInputMethodContext*, gchar** text, GList** underlines, guint* cursor) {
        if (text) *text = g_strdup("");
        if (underlines) *underlines = nullptr;
        if (cursor) *cursor = 0;
    };
}

unsigned GdkState(unsigned flags) {
    unsigned state = 0;
    if (flags & 0x01) state |= GDK_BUTTON1_MASK;
    if (flags & 0x02) state |= GDK_BUTTON3_MASK;
    if (flags & 0x04) state |= GDK_SHIFT_MASK;
    if (flags & 0x08) state |= GDK_CONTROL_MASK;
    if (flags & 0x10) state |= GDK_BUTTON2_MASK;
    return state;
}

// The modifier keys a key's flags say are held, as the page's key events carry them.
guint HeldModifiers(unsigned flags) {
    guint state = 0;
    if (flags & WebPage::kKeyShift) state |= GDK_SHIFT_MASK;
    if (flags & WebPage::kKeyControl) state |= GDK_CONTROL_MASK;
    if (flags & WebPage::kKeyAlt) state |= GDK_MOD1_MASK;
    return state;
}

// Letters, digits and the space type characters: without Ctrl or Alt they reach the page as
// the characters they type.
bool TypesCharacter(unsigned code) {
    return code == 0x20 || (code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A);
}

guint KeyvalOf(unsigned code, guint state) {
    if (code >= 0x30 && code <= 0x39) return GDK_KEY_0 + (code - 0x30);
    if (code >= 0x41 && code <= 0x5A) return (state & GDK_SHIFT_MASK ? GDK_KEY_A : GDK_KEY_a) + (code - 0x41);
    if (code >= 0x70 && code <= 0x7B) return GDK_KEY_F1 + (code - 0x70);
    switch (code) {
        case 0x08: return GDK_KEY_BackSpace;
        case 0x09: return state & GDK_SHIFT_MASK ? GDK_KEY_ISO_Left_Tab : GDK_KEY_Tab;
        case 0x10: return GDK_KEY_Shift_L;
        case 0x11: return GDK_KEY_Control_L;
        case 0x12: return GDK_KEY_Alt_L;
        case 0x20: return GDK_KEY_space;
        case 0x2D: return GDK_KEY_Insert;
        case 0x0D: return GDK_KEY_Return;
        case 0x1B: return GDK_KEY_Escape;
        case 0x21: return GDK_KEY_Page_Up;
        case 0x22: return GDK_KEY_Page_Down;
        case 0x23: return GDK_KEY_End;
        case 0x24: return GDK_KEY_Home;
        case 0x25: return GDK_KEY_Left;
        case 0x26: return GDK_KEY_Up;
        case 0x27: return GDK_KEY_Right;
        case 0x28: return GDK_KEY_Down;
        case 0x2E: return GDK_KEY_Delete;
        default: return 0;
    }
}

class WebKitPage : public WebPage {
public:
    WebKitPage(WebPageEvents& events, const PageSettings& settings) : events_(events), settings_(settings) {}

    ~WebKitPage() override {
        if (view_) Pages().erase(view_);
        if (window_) gtk_widget_destroy(window_);
        if (input_method_) g_object_unref(input_method_);
        if (content_) g_object_unref(content_);
        if (context_) g_object_unref(context_);
    }

    void Load(const std::string& url) override {
        if (!view_) MakeView();
        succeeded_ = false;
        failed_ = false;
        RefreshBindings();
        webkit_web_view_load_uri(view_, url.c_str());
    }
    void StopLoading() override {
        if (view_) webkit_web_view_stop_loading(view_);
    }
    bool LoadSucceeded() const override { return succeeded_; }
    std::string Url() const override {
        const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
        return uri ? uri : "";
    }
    void RunScript(const std::string& script) override {
        if (view_)
            webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    void Resize(int width, int height) override {
        width_ = width;
        height_ = height;
        if (view_) gtk_widget_set_size_request(GTK_WIDGET(view_), std::max(1, width), std::max(1, height));
    }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Measured in CSS pixels when the page loaded; in engine pixels at the zoom of the moment, so
    // a page zoomed for a new scale has its size at that scale.
    int ContentWidth() const override { return static_cast<int>(std::lround(content_width_ * Zoom())); }
    int ContentHeight() const override { return static_cast<int>(std::lround(content_height_ * Zoom())); }

    void CopyPixels(void* bits, int pitch) override {
        cairo_surface_t* target = cairo_image_surface_create_for_data(static_cast<unsigned char*>(bits),
                                                                      CAIRO_FORMAT_ARGB32, width_, height_, pitch);
        cairo_t* cr = cairo_create(target);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_surface_t* page = window_ ? gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window_)) : nullptr;
        if (page) {
            cairo_set_source_surface(cr, page, 0, 0);
        } else {
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
        }
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        cairo_surface_destroy(target);
    }

    bool Mouse(unsigned message, int x, int y, unsigned flags) override {
        if (!view_) return false;
        GdkEventType type;
        guint button = 0;
        switch (message) {
            case kMouseMove: type = GDK_MOTION_NOTIFY; break;
            case kLButtonDown: type = GDK_BUTTON_PRESS, button = 1; break;
            // The second press of a double-click is a press: the engine counts clicks by their
            // times and places.
            case kLButtonDblClk: type = GDK_BUTTON_PRESS, button = 1; break;
            case kRButtonDblClk: type = GDK_BUTTON_PRESS, button = 3; break;
            case kMButtonDblClk: type = GDK_BUTTON_PRESS, button = 2; break;
            case kLButtonUp: type = GDK_BUTTON_RELEASE, button = 1; break;
            case kMButtonDown: type = GDK_BUTTON_PRESS, button = 2; break;
            case kMButtonUp: type = GDK_BUTTON_RELEASE, button = 2; break;
            case kRButtonDown: type = GDK_BUTTON_PRESS, button = 3; break;
            case kRButtonUp: type = GDK_BUTTON_RELEASE, button = 3; break;
            default: return false;
        }
        // The engine skips a press when a double press waits in the desktop's queue: the one the
        // desktop made for the host window's own double-click, which the host has taken already.
        if (type == GDK_BUTTON_PRESS) DropPendingMultiPresses();
        GdkEvent* event = NewEvent(type);
        if (type == GDK_MOTION_NOTIFY) {
            event->motion.x = x;
            event->motion.y = y;
            event->motion.state = GdkState(flags);
        } else {
            event->button.x = x;
            event->button.y = y;
            event->button.button = button;
            event->button.time = static_cast<guint32>(g_get_monotonic_time() / 1000);
            event->button.state = GdkState(flags);
        }
        return Deliver(event);
    }

    static void DropPendingMultiPresses() {
        for (GdkEvent* next = gdk_event_peek(); next; next = gdk_event_peek()) {
            const bool multi = next->type == GDK_2BUTTON_PRESS || next->type == GDK_3BUTTON_PRESS;
            gdk_event_free(next);
            if (!multi) return;
            gdk_event_free(gdk_event_get());
        }
    }

    bool Wheel(int x, int y, int delta, unsigned flags) override {
        if (!view_) return false;
        GdkEvent* event = NewEvent(GDK_SCROLL);
        event->scroll.x = x;
        event->scroll.y = y;
        event->scroll.direction = delta > 0 ? GDK_SCROLL_UP : GDK_SCROLL_DOWN;
        event->scroll.state = GdkState(flags);
        return Deliver(event);
    }

    bool Key(unsigned message, unsigned code, unsigned flags) override {
        if (!view_) return false;
        const guint state = HeldModifiers(flags);
        // Keys that type a character reach the page as that character, unless Ctrl or Alt makes
        // them a command (Ctrl+C, Ctrl+V …).
        if (message != kChar && TypesCharacter(code) && !(state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) return false;
        const guint keyval = message == kChar ? gdk_unicode_to_keyval(code) : KeyvalOf(code, state);
        if (keyval == 0 || (message == kChar && code < 0x20)) return false;
        if (message == kChar && !KeycodeOf(keyval)) {
            // Text an input method composed, such as Chinese, has no key to press.
            char text[8] = {};
            g_unichar_to_utf8(static_cast<gunichar>(code), text);
            g_signal_emit_by_name(input_method_, "committed", text);
            return true;
        }
        if (message == kChar) {
            Deliver(KeyEvent(GDK_KEY_PRESS, keyval, state & GDK_SHIFT_MASK));
            return Deliver(KeyEvent(GDK_KEY_RELEASE, keyval, state & GDK_SHIFT_MASK));
        }
        return Deliver(KeyEvent(message == kKeyUp ? GDK_KEY_RELEASE : GDK_KEY_PRESS, keyval, state));
    }

    void SetFocus(bool focused) override {
        if (!view_) return;
        GdkEvent* event = NewEvent(GDK_FOCUS_CHANGE);
        event->focus_change.in = focused;
        if (focused) gtk_widget_grab_focus(GTK_WIDGET(view_));
        Deliver(event);
    }
    int CursorType() const override { return cursor_type_; }
    void Caret(int& x, int& y, int& width, int& height) const override {
        const GdkRectangle& caret = input_method_->caret;
        x = caret.x;
        y = caret.y;
        width = caret.width;
        height = caret.height;
    }

    void ApplySettings(const PageSettings& settings) override {
        settings_ = settings;
        if (!view_) return;
        const std::uint32_t c = settings.background;
        const GdkRGBA colour{((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                             settings.transparent ? 0.0 : ((c >> 24) & 0xFF) / 255.0};
        webkit_web_view_set_background_color(view_, &colour);
        webkit_web_view_set_zoom_level(view_, settings.zoom);
    }

private:
    double Zoom() const { return view_ ? webkit_web_view_get_zoom_level(view_) : settings_.zoom; }

    // The page's data lives where the owner names it; without a cookie file the page keeps
    // nothing.
    void MakeView() {
        context_ = SharedContext(settings_);
        g_object_ref(context_);
        content_ = webkit_user_content_manager_new();
        view_ = WEBKIT_WEB_VIEW(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content_, nullptr));
        Pages()[view_] = this;
        input_method_ = static_cast<PageInputMethod*>(g_object_new(page_input_method_get_type(), nullptr));
        webkit_web_view_set_input_method_context(view_, WEBKIT_INPUT_METHOD_CONTEXT(input_method_));
        WebKitSettings* settings = webkit_web_view_get_settings(view_);
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitPage::OnLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(&WebKitPage::OnLoadFailed), this);
        g_signal_connect(view_, "create", G_CALLBACK(&WebKitPage::OnCreate), this);
        g_signal_connect(view_, "notify::uri", G_CALLBACK(&WebKitPage::OnUriChanged), this);
        g_signal_connect(view_, "resource-load-started", G_CALLBACK(&WebKitPage::OnResourceStarted), this);
        g_signal_connect(view_, "mouse-target-changed", G_CALLBACK(&WebKitPage::OnMouseTarget), this);
        window_ = gtk_offscreen_window_new();
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        g_signal_connect(window_, "damage-event", G_CALLBACK(&WebKitPage::OnDamage), this);
        Resize(width_, height_);
        ApplySettings(settings_);
        gtk_widget_show_all(window_);
    }

    void RefreshBindings() {
        webkit_user_content_manager_remove_all_scripts(content_);
        WebKitUserScript* script =
            webkit_user_script_new(BindingScript(settings_.bound_names).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content_, script);
        webkit_user_script_unref(script);
    }

    GdkEvent* NewEvent(GdkEventType type) {
        GdkEvent* event = gdk_event_new(type);
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
        event->any.window = window ? GDK_WINDOW(g_object_ref(window)) : nullptr;
        event->any.send_event = TRUE;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        gdk_event_set_device(event, type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE || type == GDK_FOCUS_CHANGE
                                        ? gdk_seat_get_keyboard(seat)
                                        : gdk_seat_get_pointer(seat));
        return event;
    }

    // The key that types the symbol on the desktop's keyboard, if any.
    static std::optional<guint16> KeycodeOf(guint keyval) {
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        std::optional<guint16> keycode;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                              &count) &&
            count > 0) {
            keycode = static_cast<guint16>(keys[0].keycode);
        }
        g_free(keys);
        return keycode;
    }

    GdkEvent* KeyEvent(GdkEventType type, guint keyval, guint state) {
        GdkEvent* event = NewEvent(type);
        event->key.keyval = keyval;
        event->key.state = state;
        event->key.time = GDK_CURRENT_TIME;
        event->key.hardware_keycode = KeycodeOf(keyval).value_or(0);
        const gunichar c = gdk_keyval_to_unicode(keyval);
        if (c >= 0x20) {
            char text[8] = {};
            g_unichar_to_utf8(c, text);
            event->key.string = g_strdup(text);
            event->key.length = static_cast<gint>(std::char_traits<char>::length(text));
        }
        return event;
    }

    bool Deliver(GdkEvent* event) {
        const bool handled = gtk_widget_event(GTK_WIDGET(view_), event);
        gdk_event_free(event);
        return handled;
    }

    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, WebKitPage* page) {
        if (event != WEBKIT_LOAD_FINISHED || page->failed_) return;
        if (AnsweredWithError(view)) {
            // The server's error page is no page of the service: a failed load, as without network.
            page->failed_ = true;
            page->succeeded_ = false;
            page->events_.OnLoadFailed(page->Url());
            return;
        }
        page->succeeded_ = true;
        // The finish is told once the page's size is known, so the owner can size itself to it.
        webkit_web_view_evaluate_javascript(
            view, "[document.documentElement.scrollWidth, document.documentElement.scrollHeight]", -1, nullptr, nullptr,
            nullptr, &WebKitPage::OnContentSize, page);
    }

    // True when the page came over HTTP with a status other than 2xx (a page of another kind,
    // such as a file or an inline page, has no status).
    static bool AnsweredWithError(WebKitWebView* view) {
        WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
        WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
        const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
        return status != 0 && (status < 200 || status >= 300);
    }

    static void OnContentSize(GObject* view, GAsyncResult* result, gpointer data) {
        JSCValue* size = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
        auto* page = static_cast<WebKitPage*>(data);
        if (size && jsc_value_is_array(size)) {
            JSCValue* w = jsc_value_object_get_property_at_index(size, 0);
            JSCValue* h = jsc_value_object_get_property_at_index(size, 1);
            page->content_width_ = jsc_value_to_double(w);
            page->content_height_ = jsc_value_to_double(h);
            g_object_unref(w);
            g_object_unref(h);
        }
        if (size) g_object_unref(size);
        page->events_.OnLoadFinished(page->Url(), page->succeeded_);
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, WebKitPage* page) {
        page->failed_ = true;
        page->succeeded_ = false;
        page->events_.OnLoadFailed(uri ? uri : "");
        return FALSE;
    }

    static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, WebKitPage* page) {
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        page->events_.OnNewWindow(uri ? uri : "");
        return nullptr;
    }

    static void OnUriChanged(WebKitWebView*, GParamSpec*, WebKitPage* page) { page->events_.OnUrlChanged(page->Url()); }

    // The engine draws no cursor of its own here: the view shows the one for what is under the
    // pointer, a hand over links and a text cursor over text that can be edited.
    static void OnMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, WebKitPage* page) {
        if (webkit_hit_test_result_context_is_link(hit))
            page->cursor_type_ = kCursorHand;
        else if (webkit_hit_test_result_context_is_editable(hit))
            page->cursor_type_ = kCursorIBeam;
        else
            page->cursor_type_ = kCursorPointer;
    }

    static void OnResourceStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, WebKitPage* page) {
        const char* uri = webkit_web_resource_get_uri(resource);
        page->events_.OnRequestBegin(uri ? uri : "");
        g_signal_connect(resource, "finished", G_CALLBACK(&WebKitPage::OnResourceFinished), page);
    }

    static void OnResourceFinished(WebKitWebResource* resource, WebKitPage* page) {
        const char* uri = webkit_web_resource_get_uri(resource);
        page->events_.OnRequestEnd(uri ? uri : "");
    }

    static gboolean OnDamage(GtkWidget*, GdkEventExpose* event, WebKitPage* page) {
        page->events_.OnPaintUpdated(event->area.x, event->area.y, event->area.width, event->area.height);
        return FALSE;
    }

    // A bound call: "velmora-call://call/<name>?a=<arg>&a=<arg>…", asked by a document of the
    // request's Origin; the answer goes back before the page's script goes on.
    // The pages by their views, for the calls of the contexts they share.
    static std::map<WebKitWebView*, WebKitPage*>& Pages() {
        static std::map<WebKitWebView*, WebKitPage*> pages;
        return pages;
    }

    // The cookies and the page data hold the user's sign-in: the cookie file (made here, so the
    // engine opens it as it is) and the data folder are the user's alone, also when an earlier
    // run left them open to others.
    static void KeepPrivate(const std::string& cookieFile, const std::string& dataFolder) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(cookieFile).parent_path(), error);
        if (::mkdir(dataFolder.c_str(), 0700) != 0) ::chmod(dataFolder.c_str(), 0700);
        const int fd = ::open(cookieFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        ::fchmod(fd, 0600);
        ::close(fd);
    }

    // One context per place of the pages' data, shared by every page of the process that keeps
    // its data there: a cookie one page sets (a sign-in) reaches the others at once. Without a
    // cookie file the pages share a context that keeps nothing. Contexts live as long as the
    // process.
    static WebKitWebContext* SharedContext(const PageSettings& settings) {
        static std::map<std::string, WebKitWebContext*> contexts;
        WebKitWebContext*& context = contexts[settings.cookie_file];
        if (context) return context;
        if (settings.cookie_file.empty()) {
            context = webkit_web_context_new_ephemeral();
        } else {
            // Local storage takes a folder: the one beside the file it is given.
            const std::filesystem::path storage(settings.local_storage_file.empty() ? settings.cookie_file
                                                                                    : settings.local_storage_file);
            const std::string folder = (storage.parent_path() / "webdata").string();
            KeepPrivate(settings.cookie_file, folder);
            WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
                "base-data-directory", folder.c_str(), "base-cache-directory", folder.c_str(), nullptr);
            webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                                         settings.cookie_file.c_str(),
                                                         WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
            context = webkit_web_context_new_with_website_data_manager(data);
            g_object_unref(data);
        }
        webkit_web_context_register_uri_scheme(context, kCallScheme, &WebKitPage::OnCall, nullptr, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kCallScheme);
        webkit_security_manager_register_uri_scheme_as_secure(security, kCallScheme);
        return context;
    }

    static void OnCall(WebKitURISchemeRequest* request, gpointer) {
        const auto found = Pages().find(webkit_uri_scheme_request_get_web_view(request));
        WebKitPage* page = found == Pages().end() ? nullptr : found->second;
        const std::string uri = webkit_uri_scheme_request_get_uri(request);
        SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
        const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
        std::optional<std::wstring> value;
        const std::string prefix = std::string(kCallScheme) + "://call/";
        if (page && uri.rfind(prefix, 0) == 0) {
            const std::size_t query = uri.find('?', prefix.size());
            const std::string name = Unescaped(uri.substr(prefix.size(), query - prefix.size()));
            std::vector<std::wstring> args;
            for (std::size_t at = query; at != std::string::npos; at = uri.find('&', at + 1)) {
                if (uri.compare(at + 1, 2, "a=") != 0) continue;
                const std::size_t end = uri.find('&', at + 1);
                args.push_back(WideOf(Unescaped(uri.substr(at + 3, end - at - 3))));  // to the end without '&'
            }
            value = page->events_.OnBoundCall(origin ? origin : "", name, args);
        }
        std::string answer;
        if (value) {
            gchar* text = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(value->c_str()),
                                         static_cast<glong>(value->size()), nullptr, nullptr, nullptr);
            answer = "=" + std::string(text ? text : "");
            g_free(text);
        }
        GInputStream* body =
            g_memory_input_stream_new_from_data(g_strdup(answer.c_str()), static_cast<gssize>(answer.size()), g_free);
        WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, static_cast<gint64>(answer.size()));
        webkit_uri_scheme_response_set_content_type(response, "text/plain; charset=utf-8");
        SoupMessageHeaders* allowed = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(allowed, "Access-Control-Allow-Origin", origin ? origin : "null");
        webkit_uri_scheme_response_set_http_headers(response, allowed);
        webkit_uri_scheme_request_finish_with_response(request, response);
        g_object_unref(response);
        g_object_unref(body);
    }

    WebPageEvents& events_;
    PageSettings settings_;
    WebKitWebContext* context_ = nullptr;
    int cursor_type_ = kCursorPointer;
    WebKitUserContentManager* content_ = nullptr;
    WebKitWebView* view_ = nullptr;
    PageInputMethod* input_method_ = nullptr;
    GtkWidget* window_ = nullptr;
    bool succeeded_ = false;
    bool failed_ = false;
    int width_ = 1;
    int height_ = 1;
    double content_width_ = 0;  // CSS pixels
    double content_height_ = 0;
};

class WebKitEngine : public WebEngine {
public:
    std::unique_ptr<WebPage> CreatePage(WebPageEvents& events, const PageSettings& settings) override {
        // Pages are drawn by the desktop's GTK, which the window layer starts with the first
        // window; without a desktop there is none to draw with.
        if (!gdk_display_get_default()) return nullptr;
        return std::make_unique<WebKitPage>(events, settings);
    }
};

}  // namespace
}  // namespace velmora::webview

extern "C" __attribute__((visibility("default"))) velmora::webview::WebEngine* VelmoraCreateWebEngine() {
    return new velmora::webview::WebKitEngine();
}
