#include "platform/drawingsdk/ed/ed_base_io.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdBaseIO, OdRxObject)
