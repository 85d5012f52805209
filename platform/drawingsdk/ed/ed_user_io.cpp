/*
 * Supplies the run-time class members of the input interfaces and answers a file path request
 * through getString.
 */
#include "platform/drawingsdk/ed/ed_user_io.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdBaseUserIO, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdUserIO, OdEdBaseUserIO)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUserIO, OdEdUserIO)

OdString OdEdUserIO::getFilePath(const OdString& prompt, int options, const OdString&, const OdString&,
                                 const OdString& fileName, const OdString&, const OdString& keywords,
                                 OdEdStringTracker* tracker) {
    // The file name becomes the default answer; caption, extension and filter play no part.
    return getString(prompt, options, fileName, keywords, tracker);
}
