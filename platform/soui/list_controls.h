#pragma once
// The panels, lists, combo box, header, list views and menus of the kit, registered with an
// application's element factory by their XML names.

#include "platform/soui/object_factory.h"

namespace SOUI {

class SWindow;

void RegisterListControls(SObjectFactory<SWindow>& factory);

}  // namespace SOUI
