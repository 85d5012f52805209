/*
 * Translates between event names and ids, and delivers a raised event to the handlers of one event
 * set. A single table serves both lookups. The argument classes carry the id that SEventSet::Fire
 * uses to pick a handler list, and Fire leaves the number of takers in the arguments for its
 * caller. Passing an untaken event on to another element is not done here.
 */
#include "platform/soui/event.h"

#include <array>

#include "platform/soui/attribute_text.h"
#include "platform/soui/window.h"

namespace SOUI {

namespace {

struct NamedEvent {
    int id;
    const wchar_t* name;
};

constexpr std::array kEventNames{
    NamedEvent{EVT_CMD, L"on_command"},
    NamedEvent{EVT_MOUSE_HOVER, L"on_mouse_hover"},
    NamedEvent{EVT_MOUSE_LEAVE, L"on_mouse_leave"},
    NamedEvent{EVT_SETFOCUS, L"on_set_focus"},
    NamedEvent{EVT_KILLFOCUS, L"on_kill_focus"},
    NamedEvent{EVT_VISIBLECHANGED, L"on_visible_changed"},
    NamedEvent{EVT_STATECHANGED, L"on_state_changed"},
    NamedEvent{EVT_ITEMPANEL_CLICK, L"on_itempanel_click"},
    NamedEvent{EVT_ITEMPANEL_DBCLICK, L"on_itempanel_dbclick"},
    NamedEvent{EVT_TAB_SELCHANGING, L"on_tab_sel_changing"},
    NamedEvent{EVT_TAB_SELCHANGED, L"on_tab_sel_changed"},
    NamedEvent{EVT_LB_SELCHANGED, L"on_listbox_sel_changed"},
    NamedEvent{EVT_LV_SELCHANGING, L"on_listview_select_changing"},
    NamedEvent{EVT_LV_SELCHANGED, L"on_listview_select_changed"},
    NamedEvent{EVT_HEADER_CLICK, L"on_header_click"},
    NamedEvent{EVT_HEADER_ITEMCHANGING, L"on_header_item_changing"},
    NamedEvent{EVT_HEADER_ITEMSWAP, L"on_header_item_swap"},
    NamedEvent{EVT_CB_SELCHANGE, L"on_combobox_sel_change"},
    // Controls: slider, edit, tab strip.
    NamedEvent{EVT_SLIDER_POS, L"on_slider_pos"},
    NamedEvent{EVT_RE_NOTIFY, L"on_re_notify"},
    NamedEvent{EVT_CHROMETAB_CLOSE, L"on_chrometab_close"},
    NamedEvent{EVT_CHROMETAB_SELCHANGED, L"on_chrometab_sel_changed"},
    NamedEvent{EVT_CHROMETAB_BEFORE_NEW, L"on_chrometab_before_new"},
};

}  // namespace

// The map is built on the first call and not changed afterwards, so the returned references stay
// valid. An unknown id gives a shared empty string.
const std::wstring& EventName(int id) {
    static const std::map<int, std::wstring> names = [] {
        std::map<int, std::wstring> map;
        for (const auto& e : kEventNames) map[e.id] = e.name;
        return map;
    }();
    static const std::wstring none;
    const auto it = names.find(id);
    return it == names.end() ? none : it->second;
}

// Ignores case. 0 can stand for "unknown" because no id in the table is 0.
int EventIdByName(std::wstring_view name) {
    for (const auto& e : kEventNames) {
        if (EqualsNoCase(name, e.name)) return e.id;
    }
    return 0;
}

// The sender's id and name are copied now, so the arguments keep them as they were when the event
// was made. A null sender leaves 0 and an empty name.
EventArgs::EventArgs(SWindow* sender, int id, std::wstring name) : sender_(sender), id_(id), name_(std::move(name)) {
    if (sender_) {
        id_from_ = sender_->GetID();
        name_from_ = sender_->GetName();
    }
}

EventCmd::EventCmd(SWindow* sender) : EventArgs(sender, EVT_CMD, EventName(EVT_CMD)) {}

EventSwndStateChanged::EventSwndStateChanged(SWindow* sender, unsigned old_state_, unsigned new_state_)
    : EventArgs(sender, EVT_STATECHANGED, EventName(EVT_STATECHANGED)), old_state(old_state_), new_state(new_state_) {
    bubble_up = false;
}

// One counter serves the whole set: a first subscription to EVT_CMD gets 1, a following one to
// EVT_LB_SELCHANGED gets 2. Numbers are not reused after Unsubscribe.
int SEventSet::Subscribe(int event_id, Handler handler) {
    const int subscription = next_subscription_++;
    handlers_[event_id].push_back({subscription, std::move(handler)});
    return subscription;
}

bool SEventSet::Subscribe(std::wstring_view event_name, Handler handler, int* subscription) {
    const int id = EventIdByName(event_name);
    // Leaves before anything is stored, so *subscription keeps its old value on failure.
    if (id == 0) return false;
    const int made = Subscribe(id, std::move(handler));
    if (subscription) *subscription = made;
    return true;
}

// The number is looked up only in the list of this event id; a valid number given with a different
// id is not found.
bool SEventSet::Unsubscribe(int event_id, int subscription) {
    auto it = handlers_.find(event_id);
    if (it == handlers_.end()) return false;
    auto& list = it->second;
    for (auto s = list.begin(); s != list.end(); ++s) {
        if (s->subscription == subscription) {
            list.erase(s);
            return true;
        }
    }
    return false;
}

void SEventSet::Fire(EventArgs& args) {
    // Checked once, so a handler that mutes the set does not stop the handlers after it.
    if (IsMuted()) return;
    const auto it = handlers_.find(args.GetID());
    if (it == handlers_.end()) return;
    // A handler may subscribe or unsubscribe while the event runs.
    const auto subscribers = it->second;
    // Walking the copy means a handler removed during the event still runs this time, so its
    // target must live until Fire returns; one added waits for the next event. A handler that
    // returns true does not stop the rest.
    for (const auto& s : subscribers) {
        if (s.handler(args)) ++args.handled;
    }
}

}  // namespace SOUI
