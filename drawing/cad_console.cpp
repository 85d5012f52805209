#include "drawing/cad_console.h"

#include "drawing/cad_view.h"

CCadConsole::~CCadConsole() {
    // a view that was given another console since belongs to that console now
    if (view_ && view_->GetConsole() == this) view_->ReleaseDevice();
}
