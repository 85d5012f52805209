#pragma once
// While it lives, an X error about a window that has gone meanwhile (the windows looked at belong
// to other programs) is ignored instead of ending the program; the call then reads as failed.

#include <X11/Xlib.h>

namespace velmora::testing {

class IgnoreWindowErrors {
public:
    explicit IgnoreWindowErrors(Display* display) : display_(display), previous_(XSetErrorHandler(&Ignore)) {}
    ~IgnoreWindowErrors() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    IgnoreWindowErrors(const IgnoreWindowErrors&) = delete;
    IgnoreWindowErrors& operator=(const IgnoreWindowErrors&) = delete;

private:
    static int Ignore(Display*, XErrorEvent*) { return 0; }
    Display* display_;
    XErrorHandler previous_;
};

}  // namespace velmora::testing
