/*
 * Loads a library and resolves the requested names all or nothing: the first one missing drops
 * those already found and closes the module. Later lookups search only this stored list.
 */
#include "platform/partners/partner_library.h"

namespace velmora::partners {

PartnerLibrary::PartnerLibrary(const std::wstring& name, std::initializer_list<const char*> exports) {
    module_ = LoadLibraryW(name.c_str());
    if (!module_) {
        failure_ = Failure::LibraryMissing;
        return;
    }
    for (const char* exportName : exports) {
        FARPROC function = GetProcAddress(module_, exportName);
        if (!function) {
            failure_ = Failure::ExportMissing;
            missingExport_ = exportName;
            exports_.clear();
            Free();
            return;
        }
        exports_.emplace_back(exportName, function);
    }
}

PartnerLibrary::~PartnerLibrary() = default;  // a loaded library stays until the process ends or Free()

bool PartnerLibrary::Free() {
    exports_.clear();
    if (!module_) return true;
    // The handle is forgotten even when closing fails, so a second call returns true. ok() keeps
    // reporting how construction went.
    const bool freed = FreeLibrary(module_) != FALSE;
    module_ = nullptr;
    return freed;
}

FARPROC PartnerLibrary::Find(const char* name) const {
    for (const auto& [exportName, function] : exports_) {
        // Compares the text, not the pointers.
        if (exportName == name) return function;
    }
    return nullptr;
}

}  // namespace velmora::partners
