#pragma once
// The drawing view's page layout ("LAYOUT:page_oda") and its hand cursors ("oda_drag_hold",
// "oda_drag_release"), held inside the library.

namespace SOUI {
class SApplication;
}

// Adds them to the application's resources; false when they cannot be read.
bool AddDrawingResources(SOUI::SApplication& app);
