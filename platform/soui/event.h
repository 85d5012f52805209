#pragma once
// Events that elements raise: an id and a name, the element that raised it, and whether a
// handler took it. Handlers subscribe to an element's event set by id or by name, usually as
// member functions of the page that owns the window.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace SOUI {

class SWindow;

enum EventIds : int {
    EVT_CMD = 10000,
    EVT_MOUSE_HOVER = 10001,
    EVT_MOUSE_LEAVE = 10002,
    EVT_SETFOCUS = 10003,
    EVT_KILLFOCUS = 10004,
    EVT_VISIBLECHANGED = 10005,
    EVT_STATECHANGED = 10006,
    EVT_ITEMPANEL_CLICK = 10007,
    EVT_ITEMPANEL_DBCLICK = 10008,
    EVT_TAB_SELCHANGING = 11000,
    EVT_TAB_SELCHANGED = 11001,
    EVT_LB_SELCHANGED = 12001,
    EVT_LV_SELCHANGING = 15100,
    EVT_LV_SELCHANGED = 15101,
    EVT_HEADER_CLICK = 18000,
    EVT_HEADER_ITEMCHANGING = 18001,
    EVT_HEADER_ITEMSWAP = 18003,
    EVT_CB_SELCHANGE = 19000,
    // Controls: slider, edit, tab strip.
    EVT_SLIDER_POS = 17000,
    EVT_RE_NOTIFY = 16000,
    EVT_CHROMETAB_CLOSE = 10000401,
    EVT_CHROMETAB_SELCHANGED = 10000402,
    EVT_CHROMETAB_BEFORE_NEW = 10000404,
};

class EventArgs {
public:
    EventArgs(SWindow* sender, int id, std::wstring name);
    virtual ~EventArgs() = default;

    int GetID() const { return id_; }
    const std::wstring& GetName() const { return name_; }
    SWindow* Sender() const { return sender_; }
    int IdFrom() const { return id_from_; }
    const std::wstring& NameFrom() const { return name_from_; }

    // How many handlers took the event; an event nobody took goes on to the owner elements.
    int handled = 0;
    bool bubble_up = true;

private:
    SWindow* sender_;
    int id_;
    std::wstring name_;
    int id_from_ = 0;
    std::wstring name_from_;
};

class EventCmd final : public EventArgs {
public:
    explicit EventCmd(SWindow* sender);
};

class EventSwndStateChanged final : public EventArgs {
public:
    EventSwndStateChanged(SWindow* sender, unsigned old_state, unsigned new_state);
    unsigned old_state;
    unsigned new_state;
};

// The kit's event names ("on_command" …) and their ids.
const std::wstring& EventName(int id);
int EventIdByName(std::wstring_view name);  // 0 for an unknown name

class SEventSet {
public:
    using Handler = std::function<bool(EventArgs&)>;

    // Handlers run in the order they subscribed; the result identifies the subscription.
    int Subscribe(int event_id, Handler handler);
    // False for an unknown name.
    bool Subscribe(std::wstring_view event_name, Handler handler, int* subscription = nullptr);
    template <class Target, class Args>
    int Subscribe(int event_id, Target* target, bool (Target::*method)(Args&)) {
        return Subscribe(event_id, [target, method](EventArgs& args) {
            auto* typed = dynamic_cast<Args*>(&args);
            return typed && (target->*method)(*typed);
        });
    }
    bool Unsubscribe(int event_id, int subscription);

    // A muted set delivers nothing; mutes nest.
    void Mute() { ++muted_; }
    void Unmute() {
        if (muted_ > 0) --muted_;
    }
    bool IsMuted() const { return muted_ > 0; }

    void Fire(EventArgs& args);

private:
    struct Subscriber {
        int subscription;
        Handler handler;
    };
    std::map<int, std::vector<Subscriber>> handlers_;
    int next_subscription_ = 1;
    int muted_ = 0;
};

}  // namespace SOUI
