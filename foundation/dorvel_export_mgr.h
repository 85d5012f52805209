#pragma once
// The partner library Dorvel: loaded from the program folder on first use, its export interface
// handed out, released when the manager goes. Without the library the process cannot go on: a
// message box says so and the process ends.

#include <memory>

#include "foundation/singleton_cls.h"
#include "platform/partners/dorvel_export.h"
#include "platform/win32/base_types.h"

class DorvelModule {
public:
    DorvelModule();
    ~DorvelModule() { Release(); }
    DorvelModule(const DorvelModule&) = delete;
    DorvelModule& operator=(const DorvelModule&) = delete;

    // Asks the library every time; null without the library or its "GetExport".
    IDorvelExport* QueryExport();
    void Release();

private:
    HMODULE module_ = nullptr;
    DorvelGetExport getExport_ = nullptr;
    DorvelFreeExport freeExport_ = nullptr;
};

class CDorvelExportMgr : public ShareCode::SingletonCls<CDorvelExportMgr> {
public:
    CDorvelExportMgr() = default;
    ~CDorvelExportMgr() override = default;

    DorvelModule* GetModule();
    IDorvelExport* GetExportInterface() { return GetModule()->QueryExport(); }
    IDorvelComponent* GetFirstComponent();
    IDorvelComponent* GetSecondComponent();

private:
    std::unique_ptr<DorvelModule> module_;
};
