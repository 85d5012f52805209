/*
 * Supplies the run-time class members of the tracker types, each tied to its parent class; with
 * pure virtual methods, none can be instantiated itself.
 */
#include "platform/drawingsdk/ed/ed_trackers.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdInputTracker, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdPointTracker, OdEdInputTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdPointDefTracker, OdEdPointTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdRealTracker, OdEdInputTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdIntegerTracker, OdEdInputTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdStringTracker, OdEdInputTracker)
