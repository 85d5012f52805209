#include "platform/drawingsdk/rx/rx_module.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxModule, OdRxObject)

namespace {

// Names compare without case and without a file extension: "WinOpenGL.txv" == "winopengl".
std::wstring moduleKey(const OdString& name) {
    std::wstring key = name.makeLower().str();
    size_t slash = key.find_last_of(L"/\\");
    if (slash != std::wstring::npos) key.erase(0, slash + 1);
    size_t dot = key.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0) key.erase(dot);
    return key;
}

struct LinkerState {
    std::mutex mutex;
    std::map<std::wstring, OdRxModuleFactory> factories;
    std::map<std::wstring, OdRxModulePtr> loaded;
    std::vector<std::wstring> loadOrder;
    std::set<std::wstring> missing;
};

LinkerState& state() {
    static LinkerState s;
    return s;
}

OdRxModulePtr load(const OdString& name, bool silent) {
    LinkerState& s = state();
    std::wstring key = moduleKey(name);
    OdRxModulePtr module;
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.loaded.find(key); it != s.loaded.end()) return it->second;
        auto factory = s.factories.find(key);
        if (factory != s.factories.end() && !s.missing.count(key)) {
            module = factory->second();
            if (module) {
                module->initApp();
                s.loaded.emplace(key, module);
                s.loadOrder.push_back(key);
            }
        }
    }
    if (!module && !silent)
        throw OdError(eModuleNotFound, OdString(L"module \"") + name + OdString(L"\" was not found"));
    return module;
}

}  // namespace

void OdRxDynamicLinker::registerModule(const OdString& name, OdRxModuleFactory factory) {
    LinkerState& s = state();
    std::lock_guard lock(s.mutex);
    s.factories[moduleKey(name)] = [name, factory = std::move(factory)] {
        OdRxModulePtr module = factory();
        if (module) module->name_ = name;
        return module;
    };
}

OdRxModulePtr OdRxDynamicLinker::loadModule(const OdString& fileName, bool silent) { return load(fileName, silent); }

OdRxModulePtr OdRxDynamicLinker::loadApp(const OdString& appName, bool silent) { return load(appName, silent); }

bool OdRxDynamicLinker::unloadModule(const OdString& fileName) {
    LinkerState& s = state();
    OdRxModulePtr module;
    {
        std::lock_guard lock(s.mutex);
        std::wstring key = moduleKey(fileName);
        auto it = s.loaded.find(key);
        if (it == s.loaded.end()) return false;
        module = it->second;
        s.loaded.erase(it);
        std::erase(s.loadOrder, key);
    }
    module->uninitApp();
    return true;
}

OdRxModulePtr OdRxDynamicLinker::getModule(const OdString& name) const {
    LinkerState& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.loaded.find(moduleKey(name));
    return it == s.loaded.end() ? OdRxModulePtr() : it->second;
}

void OdRxDynamicLinker::setModuleMissing(const OdString& name, bool missing) {
    LinkerState& s = state();
    std::lock_guard lock(s.mutex);
    if (missing)
        s.missing.insert(moduleKey(name));
    else
        s.missing.erase(moduleKey(name));
}

void OdRxDynamicLinker::unloadAll() {
    std::vector<std::wstring> order;
    {
        LinkerState& s = state();
        std::lock_guard lock(s.mutex);
        order = s.loadOrder;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) unloadModule(OdString(*it));
}

OdRxDynamicLinker* odrxDynamicLinker() {
    static OdRxDynamicLinker linker;
    return &linker;
}

void odrxShutdownModules() { odrxDynamicLinker()->unloadAll(); }
