#pragma once
// The crash catcher's binding and the observer it calls when the viewer crashes. Both live from
// the start-up to the end of the teardown; the library stays loaded until the process ends.

#include <atomic>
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

// The observer registered with the catcher: after a crash it posts one report per run to the
// crash-log server as a form (exception, mcode, uid, vform) and shows the server's reply.
// The server's address is the setting VELMORA_CRASH_REPORT_URL (https verified; the setting
// VELMORA_CA_FILE adds a certificate authority).
class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
public:
    int OnCatch(EXCEPTION_POINTERS* exception, const char* text) override;
    void SetUserInfo(const char* versionInfo, const char* userId, const char* machineCode) override;

    int UploadCount() const { return uploads_; }
    const std::map<std::string, std::string>& Fields() const { return fields_; }

private:
    void TakeAccountValues();

    std::atomic<int> uploads_{0};  // a crash on two threads at once still posts once
    std::map<std::string, std::string> fields_;
};

// Registers the observer with the catcher's manager when the binding has one; false otherwise.
bool RegisterCrashObserver(const CTolvaneDll& binding, CBLLDumpCatchUpload& observer);

// The form body: each field as name=value in name order, joined by '&', names and values
// percent-encoded so a '&' or '=' in the crash text stays inside its field.
std::string CrashReportForm(const std::map<std::string, std::string>& fields);
