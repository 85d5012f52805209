#include "drawing/sdk_message_table.h"

#include <string>

#include "platform/drawingsdk/rx/od_result.h"

OdString SdkMessageText(unsigned code) {
    if (code < kSdkMessageCount || (code >= eNotThatKindOfClass && code < eOdResultLast))
        return OdString(odResultDefaultText(static_cast<OdResult>(code)));
    return OdString(L"Unknown message (code: " + std::to_wstring(code) + L")");
}
