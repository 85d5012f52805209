#include "testing/shown_sizes.h"

#include <X11/Xlib.h>

#include "testing/ignore_window_errors.h"

namespace velmora::testing {

ShownSizes::ShownSizes() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

ShownSizes::~ShownSizes() {
    if (display_) XCloseDisplay(display_);
}

void ShownSizes::Drain() {
    XSync(display_, False);
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        switch (event.type) {
            case CreateNotify:
                changes_.push_back({ConfigureNotify,
                                    event.xcreatewindow.window,
                                    {event.xcreatewindow.width, event.xcreatewindow.height}});
                break;
            case ConfigureNotify:
                changes_.push_back(
                    {ConfigureNotify, event.xconfigure.window, {event.xconfigure.width, event.xconfigure.height}});
                break;
            case MapNotify: changes_.push_back({MapNotify, event.xmap.window, {}}); break;
            case UnmapNotify: changes_.push_back({UnmapNotify, event.xunmap.window, {}}); break;
            default: break;
        }
    }
}

unsigned long ShownSizes::TopLevelHolding(unsigned long window) {
    IgnoreWindowErrors ignore(display_);  // the window may go while it is looked at
    const Window root = DefaultRootWindow(display_);
    for (Window current = window;;) {
        Window root_of = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, current, &root_of, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root || parent == 0) return current;
        current = parent;
    }
}

std::vector<ShownSize> ShownSizes::Of(unsigned long window) {
    std::vector<ShownSize> shown;
    if (!display_) return shown;
    Drain();
    const unsigned long top = TopLevelHolding(window);
    bool mapped = false;
    ShownSize size;
    for (const Change& change : changes_) {
        if (change.window != top) continue;
        if (change.type == ConfigureNotify) size = change.size;
        if (change.type == MapNotify) mapped = true;
        if (change.type == UnmapNotify) mapped = false;
        if (mapped && (shown.empty() || shown.back() != size)) shown.push_back(size);
    }
    return shown;
}

}  // namespace velmora::testing
