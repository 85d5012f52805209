#include "platform/drawingsdk/export/pdf_page_device.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsPdfPageDevice, OdGsDevice)

void OdGsPdfPageDevice::update(OdGsDCRect*) {
    if (cr_) paint(cr_);
}
