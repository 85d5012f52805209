#pragma once
// What the section decoder and encoder share: the texts that bracket the nested settings records
// in DXF and the least bits a record takes in DWG.

#include <cstddef>

namespace dwgio {

inline constexpr const char* kTypeSettingsStart = "SectionTypeSettings";
inline constexpr const char* kTypeSettingsEnd = "SectionTypeSettingsEnd";
inline constexpr const char* kGeometrySettingsStart = "SectionGeometrySettings";
inline constexpr const char* kGeometrySettingsEnd = "SectionGeometrySettingsEnd";

// The true colour beside a colour's index group.
inline constexpr int kSectionTrueColorCode = 420;

// Counts, colour index, real and lineweight at their shortest.
inline constexpr std::size_t kMinGeometrySettingsBits = 24;
inline constexpr std::size_t kMinTypeSettingsBits = 8;

}  // namespace dwgio
