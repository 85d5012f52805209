#pragma once
// The framework's own layouts (mask, toast, tooltip, message dialog) and the skins and styles
// they name, held inside the library.

namespace SOUI {
class SApplication;
}

// Adds them to the application's resources and reads their UI definitions; false with the
// application's LastError set.
bool AddFrameworkResources(SOUI::SApplication& app);
