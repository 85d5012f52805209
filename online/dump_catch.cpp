#include "online/dump_catch.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "foundation/text_conversion.h"
#include "foundation/url_escape.h"
#include "net/curl_http_post.h"
#include "online/account_mgr.h"
#include "platform/partners/morvane_export.h"
#include "platform/win32/message_box.h"

namespace {

constexpr std::int32_t kConnectTimeoutMs = 10'000;
constexpr std::int32_t kReportTimeoutMs = 30'000;

std::string Setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string Utf8(const wchar_t* text) { return text ? W2Utf8(text) : std::string(); }

// The running system's name, as /etc/os-release gives it ("Debian GNU/Linux 12 (bookworm)").
std::string SystemName() {
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string name = line.substr(12);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        return name;
    }
    return "Linux";
}


}  // namespace

CTolvaneDll::CTolvaneDll() : library_(L"tolvane.dll", {kTolvaneRootExport}) {
    const wchar_t* failure = nullptr;
    if (library_.failure() == velmora::partners::PartnerLibrary::Failure::LibraryMissing) {
        failure = L"无法加载DLL,tolvane.dll";
    } else if (!library_.ok()) {
        failure = L"无法获取导出函数,getBLLDumpCatchMgrExportInterface";
    } else if (!(exportInterface_ = library_.Export<GetBLLDumpCatchMgrExportInterfaceFn>(kTolvaneRootExport)())) {
        failure = L"函数返回空,getBLLDumpCatchMgrExportInterface";
    }
    if (failure) MessageBoxW(nullptr, failure, L"提示", MB_SYSTEMMODAL);
}

std::string CrashReportForm(const std::map<std::string, std::string>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += PercentEncode(name, false) + '=' + PercentEncode(value, false);
    }
    return body;
}

void CBLLDumpCatchUpload::TakeAccountValues() {
    const CBLLAccountMgr* account = CBLLAccountMgr::Existing();
    IMorvaneProductInfo* product = account ? account->GetProductInfo() : nullptr;
    IMorvaneUserInfo* user = account ? account->GetUserInfo() : nullptr;
    if (product) fields_["vform"] = Utf8(product->GetVersionInfo());
    if (user) fields_["uid"] = Utf8(user->GetUserId());
    if (product) fields_["mcode"] = Utf8(product->GetMachineCode());
}

int CBLLDumpCatchUpload::OnCatch(EXCEPTION_POINTERS* exception, const char* text) {
    if (uploads_.fetch_add(1) > 0) return 1;  // one report per run
    CCurlHttpPost post(Setting("VELMORA_CRASH_REPORT_URL", "https://crashlog.velmora.cn/DoLoadLog.php").c_str(),
                       Setting("VELMORA_CA_FILE", "").c_str(), kConnectTimeoutMs, kReportTimeoutMs, false);
    fields_["exception"] = text ? text : "";
    TakeAccountValues();
    if (exception && exception->ExceptionRecord) {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        char line[512];
        std::snprintf(line, sizeof line,
                      "ExceptionCode:0x%08x,ExceptionFlags:0x%08x,SysName:%s,ExceptionAddress:0x%p,"
                      "NumberParameters:0x%08x\n\n\n",
                      record.ExceptionCode, record.ExceptionFlags, SystemName().c_str(), record.ExceptionAddress,
                      record.NumberParameters);
        fields_["exception"] += line;
    }
    post.addHeader("Content-Type: application/x-www-form-urlencoded");
    post.setPostData(CrashReportForm(fields_));
    if (post.run()) {
        MessageBoxW(nullptr, Utf82W(post.getRespData()).c_str(), L"提示", MB_SYSTEMMODAL);
    } else {
        MessageBoxW(nullptr, post.GetErr(), L"错误", MB_SYSTEMMODAL);
    }
    return 1;
}

void CBLLDumpCatchUpload::SetUserInfo(const char* versionInfo, const char* userId, const char* machineCode) {
    fields_["vform"] = versionInfo ? versionInfo : "";
    fields_["uid"] = userId ? userId : "";
    fields_["mcode"] = machineCode ? machineCode : "";
}

bool RegisterCrashObserver(const CTolvaneDll& binding, CBLLDumpCatchUpload& observer) {
    IBLLDumpCatchMgrExportInterface* exports = binding.GetExportInterface();
    IBLLDumpCatchMgr* manager = exports ? exports->GetDumpCatchMgr() : nullptr;
    if (!manager) return false;
    manager->RegisterObserver(&observer);
    return true;
}
