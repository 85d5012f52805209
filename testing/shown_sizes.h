#pragma once
// Watches the desktop from a connection of its own: the sizes each top-level window (the frame a
// window manager puts around a window, where one runs) is shown at, from the watch's start on.

#include <vector>

typedef struct _XDisplay Display;

namespace velmora::testing {

struct ShownSize {
    int width = 0;
    int height = 0;
    bool operator==(const ShownSize&) const = default;
};

class ShownSizes {
public:
    ShownSizes();
    ~ShownSizes();
    ShownSizes(const ShownSizes&) = delete;
    ShownSizes& operator=(const ShownSizes&) = delete;

    bool connected() const { return display_ != nullptr; }

    // Every size the top-level window holding `window` had while it was mapped, in order, each
    // change once: a window shown at one size and kept there has one.
    std::vector<ShownSize> Of(unsigned long window);

private:
    struct Change {
        int type;  // MapNotify, UnmapNotify or ConfigureNotify
        unsigned long window;
        ShownSize size;
    };
    void Drain();
    unsigned long TopLevelHolding(unsigned long window);

    Display* display_ = nullptr;
    std::vector<Change> changes_;
};

}  // namespace velmora::testing
