#include "foundation/dorvel_export_mgr.h"

#include "platform/win32/message_box.h"
#include "platform/win32/module.h"
#include "platform/win32/process.h"

DorvelModule::DorvelModule() : module_(LoadLibraryW(L"dorvel.dll")) {
    if (!module_) {
        MessageBoxW(nullptr, L"can't load dorvel", L"Tip", MB_SYSTEMMODAL);
        ExitProcess(static_cast<UINT>(-1));
    }
}

IDorvelExport* DorvelModule::QueryExport() {
    if (!module_) return nullptr;
    if (!getExport_) {
        freeExport_ = reinterpret_cast<DorvelFreeExport>(GetProcAddress(module_, "FreeExport"));
        getExport_ = reinterpret_cast<DorvelGetExport>(GetProcAddress(module_, "GetExport"));
        if (!getExport_) return nullptr;
    }
    return getExport_();
}

void DorvelModule::Release() {
    if (!module_) return;
    if (IDorvelExport* exported = QueryExport()) {
        if (IDorvelComponent* first = exported->GetFirstComponent()) first->Release();
    }
    if (freeExport_) freeExport_();
    FreeLibrary(module_);
    module_ = nullptr;
    getExport_ = nullptr;
}

DorvelModule* CDorvelExportMgr::GetModule() {
    if (!module_) module_ = std::make_unique<DorvelModule>();
    return module_.get();
}

IDorvelComponent* CDorvelExportMgr::GetFirstComponent() {
    IDorvelExport* exported = GetExportInterface();
    return exported ? exported->GetFirstComponent() : nullptr;
}

IDorvelComponent* CDorvelExportMgr::GetSecondComponent() {
    IDorvelExport* exported = GetExportInterface();
    return exported ? exported->GetSecondComponent() : nullptr;
}
