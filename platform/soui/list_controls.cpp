#include "platform/soui/list_controls.h"

#include "platform/soui/panel.h"
#include "platform/soui/scroll_view.h"

namespace SOUI {

void RegisterListControls(SObjectFactory<SWindow>& factory) {
    factory.Register<SPanel>();
    factory.Register<SScrollView>();
}

}  // namespace SOUI
