#include "online/dump_catch.h"

#include "platform/win32/message_box.h"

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

int CBLLDumpCatchUpload::OnCatch(EXCEPTION_POINTERS*, const char* text) {
    if (uploads_ > 0) return 1;  // one report per run
    ++uploads_;
    fields_["exception"] = text ? text : "";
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
