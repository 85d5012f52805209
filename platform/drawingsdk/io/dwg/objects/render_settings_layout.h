#pragma once
// What the render-settings decoder and encoder share: the versions whose layout real drawings confirm.

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

// The one pair holding render settings is AC1027, its presets ending exactly where their data
// does; settings of other versions are kept as data.
inline bool RenderSettingsLayoutConfirmed(DwgVersion version) { return version == DwgVersion::R2013; }

}  // namespace dwgio
