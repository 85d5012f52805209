#pragma once
// Makes the viewer's own controls known to the application's window factory under their layout
// class names.

namespace SOUI {

class SApplication;

void RegisterViewerControls(SApplication& app);

}  // namespace SOUI
