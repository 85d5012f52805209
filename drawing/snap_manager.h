#pragma once
// The object snap of point input, as far as the host knows it: a drawable whose run-time
// class "CSnapManager" exists between the host's start and stop.

#include "platform/drawingsdk/gs/gi_drawable.h"

class CSnapManager : public OdGiDrawable {
public:
    // The registered class; null before rxInit and after rxUninit.
    static OdRxClass* desc();
    OdRxClass* isA() const override { return desc(); }
    // Registers the class (parent OdGiDrawable, no constructor); registered already raises
    // OdError 314.
    static void rxInit();
    // Removes it; not registered raises OdError 255.
    static void rxUninit();

    bool worldDraw(OdGiWorldDraw*) const override { return false; }
};
