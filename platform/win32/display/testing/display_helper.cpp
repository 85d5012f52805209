// The other program of the display tests: drags files onto a window as a file manager does (or
// text, as an editor does), speaking the X drag-and-drop protocol (version 5) on its own connection.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <glib.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include "testing/child_parts.h"

namespace {

using velmora::testing::ChildArguments;
using velmora::testing::Say;

class DragSource {
public:
    explicit DragSource(Display* display) : display_(display) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, window_, PropertyChangeMask);
        selection_ = Atom("XdndSelection");
    }

    // Drags the data of the type (such as a list of file URIs) to a point of the screen over the
    // target and drops it there. Reports what the target answered; true once it finished the drop
    // and accepted it.
    bool Drop(Window target, int x, int y, const char* type, const std::string& data) {
        type_ = Atom(type);
        data_ = data;
        XSetSelectionOwner(display_, selection_, window_, CurrentTime);
        Send(target, "XdndEnter", {static_cast<long>(window_), 5L << 24, static_cast<long>(type_), 0, 0});
        Send(target, "XdndPosition",
             {static_cast<long>(window_), 0, (x << 16) | y, CurrentTime, static_cast<long>(Atom("XdndActionCopy"))});
        XEvent status;
        if (!Await("XdndStatus", &status)) return false;
        const bool accepted = status.xclient.data.l[1] & 1;
        Say(accepted ? "accepted" : "refused");
        if (!accepted) {
            Send(target, "XdndLeave", {static_cast<long>(window_), 0, 0, 0, 0});
            XFlush(display_);
            return false;
        }
        Send(target, "XdndDrop", {static_cast<long>(window_), 0, CurrentTime, 0, 0});
        XEvent finished;
        if (!Await("XdndFinished", &finished)) return false;
        const bool done = finished.xclient.data.l[1] & 1;
        Say(done ? "finished" : "not taken");
        return done;
    }

private:
    ::Atom Atom(const char* name) { return XInternAtom(display_, name, False); }

    void Send(Window target, const char* type, std::vector<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = Atom(type);
        event.xclient.format = 32;
        for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
        XSendEvent(display_, target, False, NoEventMask, &event);
        XFlush(display_);
    }

    // Serves requests for the dragged data until a message of the type arrives. A target may
    // open what was dropped (a folder of drawings) before it finishes the drop: a minute.
    bool Await(const char* type, XEvent* out) {
        const ::Atom wanted = Atom(type);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!XPending(display_)) {
                pollfd connection{ConnectionNumber(display_), POLLIN, 0};
                poll(&connection, 1, 100);
                continue;
            }
            XNextEvent(display_, out);
            if (out->type == SelectionRequest) Serve(out->xselectionrequest);
            if (out->type == ClientMessage && out->xclient.message_type == wanted) return true;
        }
        Say(std::string("no ") + type);
        return false;
    }

    void Serve(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        if (request.target == type_ && request.property != None) {
            XChangeProperty(display_, request.requestor, request.property, type_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data_.data()), static_cast<int>(data_.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }

    Display* display_;
    Window window_;
    ::Atom selection_;
    ::Atom type_ = None;
    std::string data_;
};

int Drag(const ChildArguments& arguments, const char* type, const std::string& data) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        Say("no display");
        return 1;
    }
    DragSource source(display);
    const bool done =
        source.Drop(std::stoul(arguments[0]), std::stoi(arguments[1]), std::stoi(arguments[2]), type, data);
    XCloseDisplay(display);
    return done ? 0 : 1;
}

// drop-files WINDOW X Y PATH...: drops the files at the screen point over the X window.
int DropFiles(const ChildArguments& arguments) {
    if (arguments.size() < 4) return 2;
    std::string uris;
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        gchar* uri = g_filename_to_uri(arguments[i].c_str(), nullptr, nullptr);
        uris += std::string(uri) + "\r\n";
        g_free(uri);
    }
    return Drag(arguments, "text/uri-list", uris);
}

// drop-text WINDOW X Y TEXT: drops the text (UTF-8) at the screen point over the X window.
int DropText(const ChildArguments& arguments) {
    if (arguments.size() != 4) return 2;
    return Drag(arguments, "text/plain;charset=utf-8", arguments[3]);
}

}  // namespace

int main(int argc, char** argv) {
    auto parts = velmora::testing::CommonChildParts();
    parts["drop-files"] = &DropFiles;
    parts["drop-text"] = &DropText;
    return velmora::testing::RunChildPart(parts, argc, argv);
}
