/*
 * Shows a drawing's layers by giving the list an adapter built over its console.
 */
#include "mainwindow/dialogs/dlg_option_layer.h"

#include "ui/controls/mc_list_view_ex.h"

namespace SOUI {

// console_ must stay declared before adapter_, which is built from the member, not from the
// moved-from parameter.
SDlgOptionLayer::SDlgOptionLayer(std::shared_ptr<CCadConsole> console)
    : SDlgCentred(L"LAYOUT:dlg_option_layer"),
      console_(std::move(console)),
      adapter_(std::make_shared<CAdtrLayers>(console_)) {}

void SDlgOptionLayer::OnInitDialog() {
    if (auto* list = FindChildByName2<SMCListViewEx>(L"lst_layers")) list->SetAdapter(adapter_);
}

}  // namespace SOUI
