#pragma once
// The hatch-pattern manager a host hands out to the drawings of its process. Its class
// "OdHatchPatternManager" exists while the entities module "TD_DbEntities" is loaded.

#include "platform/drawingsdk/rx/rx_object.h"

class OdDbBaseHostAppServices;

class OdHatchPatternManager : public OdRxObject {
public:
    static OdRxClass* desc();
    OdRxClass* isA() const override;
    static OdSmartPtr<OdHatchPatternManager> cast(const OdRxObject* object);

    // The host whose file search finds pattern files.
    void setApplicationService(OdDbBaseHostAppServices* services) { services_ = services; }
    OdDbBaseHostAppServices* applicationService() const { return services_; }

private:
    OdDbBaseHostAppServices* services_ = nullptr;
};
using OdHatchPatternManagerPtr = OdSmartPtr<OdHatchPatternManager>;

// Makes "TD_DbEntities" known to the dynamic linker; safe to call again.
void oddbRegisterEntitiesModule();
