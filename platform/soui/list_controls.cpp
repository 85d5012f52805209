/*
 * Registers the nine panel, list, combo box, header and menu classes with the window factory it is
 * given; a further control of this group needs its header included here and a line in the function
 * below.
 */
#include "platform/soui/list_controls.h"

#include "platform/soui/combo_base.h"
#include "platform/soui/header_ctrl.h"
#include "platform/soui/list_box.h"
#include "platform/soui/list_view.h"
#include "platform/soui/mc_list_view.h"
#include "platform/soui/menu_ex_item.h"
#include "platform/soui/menu_ex_root.h"
#include "platform/soui/panel.h"
#include "platform/soui/scroll_view.h"

namespace SOUI {

void RegisterListControls(SObjectFactory<SWindow>& factory) {
    factory.Register<SPanel>();
    factory.Register<SScrollView>();
    factory.Register<SListBox>();
    factory.Register<SComboBase>();
    factory.Register<SHeaderCtrl>();
    factory.Register<SListView>();
    factory.Register<SMCListView>();
    factory.Register<SMenuExRoot2>();
    factory.Register<SMenuExItem2>();
}

}  // namespace SOUI
