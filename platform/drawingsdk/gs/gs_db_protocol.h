#pragma once
// What a database and its layouts offer to output devices, reached through the objects as
// protocol extensions: OdDbBaseDatabasePEPtr(database), OdDbBaseLayoutPEPtr(layout).

#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/gs/gs_device.h"

class OdDbBaseDatabasePE : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdDbBaseDatabasePE);
    // Makes the display context draw the database (attaching it when it draws another one).
    virtual void setupContext(OdGiContextForDbDatabase* context, OdRxObject* database) const;
    // The layout device of the database's active layout over the device.
    virtual OdGsDevicePtr setupLayoutDevice(OdGsDevice* device, OdGiContextForDbDatabase* context) const;
    // The database's current layout object.
    virtual OdRxObjectPtr currentLayout(OdRxObject* database) const;
    // The units formatter of the database.
    virtual OdUnitsFormatter& formatter(OdRxObject* database) const;
};
using OdDbBaseDatabasePEPtr = OdSmartPtr<OdDbBaseDatabasePE>;

class OdDbBaseLayoutPE : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdDbBaseLayoutPE);
    // Whether the layout's plot settings print lineweights.
    virtual bool plotLineweights(OdRxObject* layout) const;
};
using OdDbBaseLayoutPEPtr = OdSmartPtr<OdDbBaseLayoutPE>;

// Attaches the two extensions to the database and layout classes; safe to call again.
void odgsRegisterDatabaseProtocol();
