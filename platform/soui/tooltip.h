#pragma once
// The tooltip of a host window. The host tells it which element's tip the mouse is over; the
// tooltip reads the mouse messages as a filter of the message loop and shows the tip itself.

#include <string>

#include "platform/soui/message_loop.h"
#include "platform/soui/soui_types.h"

namespace SOUI {

// The element that owns a tip: its host's handle, its own id and which of its tips it is.
struct TipId {
    DWORD host = 0;
    DWORD element = 0;
    DWORD cookie = 0;
    bool operator==(const TipId&) const = default;
};

class IToolTip : public IMessageFilter {
public:
    // The tip of an element: its rectangle in host client coordinates, its text and the scale.
    virtual void SetTip(const TipId& id, const CRect& rect, const std::wstring& text, int scale) = 0;
    virtual void DropTip() = 0;
    virtual void TrackMouse(MSG* msg) = 0;
};

}  // namespace SOUI
