#pragma once
// A partner library opened by its Windows-style name from the program folder, with the exports
// its caller needs resolved by name. A library that opens but lacks one of those exports is of
// no use to the caller and counts as missing: it is closed again, and failure() says which
// step failed so the caller shows its message for a missing library or export.

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/win32/module.h"

namespace velmora::partners {

class PartnerLibrary {
public:
    enum class Failure { None, LibraryMissing, ExportMissing };

    PartnerLibrary(const std::wstring& name, std::initializer_list<const char*> exports);
    ~PartnerLibrary();
    PartnerLibrary(const PartnerLibrary&) = delete;
    PartnerLibrary& operator=(const PartnerLibrary&) = delete;

    bool ok() const { return failure_ == Failure::None; }
    Failure failure() const { return failure_; }
    // The first export that was missing (empty unless failure() is ExportMissing).
    const std::string& missingExport() const { return missingExport_; }

    // One of the exports named at construction, as the function type the caller expects; null
    // when the library is not usable or the name was not asked for.
    template <typename Function>
    Function Export(const char* name) const {
        return reinterpret_cast<Function>(Find(name));
    }

    // Closes the library; the exports are not used afterwards. True when nothing was open or
    // it closed.
    bool Free();

private:
    FARPROC Find(const char* name) const;

    HMODULE module_ = nullptr;
    std::vector<std::pair<std::string, FARPROC>> exports_;
    Failure failure_ = Failure::None;
    std::string missingExport_;
};

}  // namespace velmora::partners
