#include "platform/drawingsdk/rx/od_error.h"

#include "platform/drawingsdk/rx/rx_class.h"
#include "platform/drawingsdk/rx/rx_system_services.h"

OdString OdError::description() const {
    if (replaces_) return detail_;
    OdString text;
    if (OdRxSystemServices* services = odSystemServices()) text = services->formatMessage(code_);
    if (text.isEmpty()) text = odResultDefaultText(code_);
    if (!detail_.isEmpty()) text += OdString(L": ") + detail_;
    return text;
}

OdError_NotThatKindOfClass::OdError_NotThatKindOfClass(const OdRxClass* from, const OdRxClass* to)
    : OdError(eNotThatKindOfClass, (from ? from->name() : OdString(L"(null)")) + OdString(L" is not a ") +
                                       (to ? to->name() : OdString(L"(null)"))) {}
