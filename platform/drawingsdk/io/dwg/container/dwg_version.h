#pragma once
// DWG file versions by their six-letter signature, ordered so that "at least R2004" is a comparison.

#include <cstdint>
#include <string_view>

namespace dwgio {

enum class DwgVersion : std::uint8_t {
    Unknown,
    R13,    // AC1012
    R14,    // AC1014
    R2000,  // AC1015
    R2004,  // AC1018
    R2007,  // AC1021
    R2010,  // AC1024
    R2013,  // AC1027
    R2018,  // AC1032
};

DwgVersion VersionFromSignature(std::string_view signature);
const char* SignatureOf(DwgVersion version);

}  // namespace dwgio
