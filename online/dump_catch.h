#pragma once
// The crash catcher's binding and the observer it calls when the viewer crashes. Both live from
// the start-up to the end of the teardown; the library stays loaded until the process ends.

#include <map>
#include <string>

#include "platform/partners/partner_library.h"
#include "platform/partners/tolvane_export.h"

class CTolvaneDll {
public:
    // Binds the library; a library, export or interface that is missing is reported in a
    // message box and leaves the export interface null (the viewer runs without crash reports).
    CTolvaneDll();
    IBLLDumpCatchMgrExportInterface* GetExportInterface() const { return exportInterface_; }

private:
    velmora::partners::PartnerLibrary library_;
    IBLLDumpCatchMgrExportInterface* exportInterface_ = nullptr;
};

// The observer registered with the catcher: it takes the crash's description once per run.
class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
public:
    int OnCatch(EXCEPTION_POINTERS* exception, const char* text) override;
    void SetUserInfo(const char* versionInfo, const char* userId, const char* machineCode) override;

    int UploadCount() const { return uploads_; }
    const std::map<std::string, std::string>& Fields() const { return fields_; }

private:
    int uploads_ = 0;
    std::map<std::string, std::string> fields_;
};

// Registers the observer with the catcher's manager when the binding has one; false otherwise.
bool RegisterCrashObserver(const CTolvaneDll& binding, CBLLDumpCatchUpload& observer);
