#pragma once
// Modules: named pieces of the kernel registered in-process, loaded and unloaded by name
// through the dynamic linker, as the host expects of loadable modules.

#include <functional>

#include "platform/drawingsdk/rx/rx_dictionary.h"

class OdRxModule : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdRxModule);
    virtual void initApp() {}
    virtual void uninitApp() {}
    const OdString& moduleName() const { return name_; }
    // Modules that offer settings (importers, exporters) answer a property dictionary.
    virtual OdRxDictionaryPtr properties() { return {}; }

private:
    friend class OdRxDynamicLinker;
    OdString name_;
};
using OdRxModulePtr = OdSmartPtr<OdRxModule>;

using OdRxModuleFactory = std::function<OdRxModulePtr()>;

class OdRxDynamicLinker {
public:
    // Makes a module known under its name ("TD_PdfExport", "WinOpenGL.txv"); a name may be
    // looked up with or without its file extension.
    void registerModule(const OdString& name, OdRxModuleFactory factory);

    // By file name and by application name; both load the module once and answer it. A missing
    // module answers null when silent, otherwise raises OdError(eModuleNotFound) naming it.
    OdRxModulePtr loadModule(const OdString& fileName, bool silent = true);
    OdRxModulePtr loadApp(const OdString& appName, bool silent = true);
    // Unloads a loaded module (its uninitApp runs); false when it was not loaded.
    bool unloadModule(const OdString& fileName);
    OdRxModulePtr getModule(const OdString& name) const;

    // Test switch: a module made missing cannot be loaded, as if its file were absent.
    void setModuleMissing(const OdString& name, bool missing);

    void unloadAll();
};

OdRxDynamicLinker* odrxDynamicLinker();
