#pragma once
// The crash catcher's binding, the observer it calls when the viewer crashes, and the crash
// report sent at the next start. The binding and the observer live from the start-up to the end
// of the teardown; the library stays loaded until the process ends.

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

// The observer registered with the catcher. The catcher calls it inside the signal handler of a
// crash, where the crashed thread may hold any lock (the account library's, the allocator's):
// it does nothing there. The catcher's record of the crash is the report; the next start sends
// it (ReportEarlierCrash).
class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
public:
    int OnCatch(EXCEPTION_POINTERS*, const char*) override { return 1; }
    void SetUserInfo(const char*, const char*, const char*) override {}
};

// Registers the observer with the catcher's manager when the binding has one; false otherwise.
bool RegisterCrashObserver(const CTolvaneDll& binding, CBLLDumpCatchUpload& observer);

// After a crash of an earlier run: posts the newest crash record not yet reported (in the data
// folder's "crash" folder) to the crash-log server as a form (exception, mcode, uid, vform,
// the values of the account manager of this run) and shows the server's reply, or why the
// report could not be sent, in a message box. Every record found counts as reported after it
// (renamed to "….sent.txt"), so a crash is reported once. The server's address is the setting
// VELMORA_CRASH_REPORT_URL (https verified; the setting VELMORA_CA_FILE adds a certificate
// authority). False when there was nothing to report.
bool ReportEarlierCrash();

// The form's exception text for a crash record named `fileName`: the crash, the crash-log
// server's exception line, then the record with the user's home folder written as "~".
std::string CrashExceptionText(const std::string& record, const std::string& fileName);

// The form body: each field as name=value in name order, joined by '&', names and values
// percent-encoded so a '&' or '=' in the crash text stays inside its field.
std::string CrashReportForm(const std::map<std::string, std::string>& fields);
