#pragma once
// The object snap of the drawing view: the kernel's snap manager with modes 1 to 9 and 11 to 13
// enabled (nearest left out) and a green marker, under the run-time class "CSnapManager" that
// exists between the host's start and stop.

#include "platform/drawingsdk/ed/ed_snap_manager.h"

class CSnapManager : public OdBaseSnapManager {
public:
    // The registered class; null before rxInit and after rxUninit.
    static OdRxClass* desc();
    OdRxClass* isA() const override { return desc(); }
    // Registers the class (parent OdGiDrawable, no constructor); registered already raises
    // OdError 314.
    static void rxInit();
    // Removes it; not registered raises OdError 255.
    static void rxUninit();

    // A new manager with the centre history of the database's active space.
    static OdSmartPtr<CSnapManager> CreateForDatabase(OdDbDatabase* database);

    static constexpr unsigned kEnabledModes = 0x1DFF;
    unsigned enabledSnapModes() const override { return kEnabledModes; }
    OdCmEntityColor markerColor() const override { return OdCmEntityColor(1, 152, 1); }
};
