/*
 * Translates between DwgVersion and the six-character signature through one table, so both
 * directions agree as long as each version and signature is listed once.
 */
#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {
namespace {

struct VersionName {
    DwgVersion version;
    const char* signature;
};

constexpr VersionName kVersions[] = {
    {DwgVersion::R13, "AC1012"},   {DwgVersion::R14, "AC1014"},   {DwgVersion::R2000, "AC1015"},
    {DwgVersion::R2004, "AC1018"}, {DwgVersion::R2007, "AC1021"}, {DwgVersion::R2010, "AC1024"},
    {DwgVersion::R2013, "AC1027"}, {DwgVersion::R2018, "AC1032"},
};

}  // namespace

// The whole string must match, so the caller passes exactly the signature's characters.
DwgVersion VersionFromSignature(std::string_view signature) {
    for (const auto& v : kVersions) {
        if (signature == v.signature) return v.version;
    }
    return DwgVersion::Unknown;
}

// A version outside the table gives "unknown", never null.
const char* SignatureOf(DwgVersion version) {
    for (const auto& v : kVersions) {
        if (v.version == version) return v.signature;
    }
    return "unknown";
}

}  // namespace dwgio
