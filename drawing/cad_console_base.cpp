#include "drawing/cad_console_base.h"

#include "drawing/cad_view.h"

CCadConsoleBase::~CCadConsoleBase() { ReleaseView(); }

void CCadConsoleBase::ReleaseView() {
    // a view that was given another console since belongs to that console now
    if (view_ && view_->GetConsole() == this) view_->ReleaseDevice();
    view_ = nullptr;
}
