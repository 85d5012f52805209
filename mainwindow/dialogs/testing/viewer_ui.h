#pragma once
// The viewer's resource set and controls in a kit application, as the viewer's start-up loads
// them for every window: for the dialogs' tests and benchmark.

#include <string>

namespace SOUI {
class SApplication;
}

// False with the reason in the application's last error.
bool LoadViewerUi(SOUI::SApplication& app);
