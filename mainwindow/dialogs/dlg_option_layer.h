#pragma once
// SDlgOptionLayer: the modal list of the current drawing's layers, where a click on a row's
// button shows or hides that layer at once. Nothing is confirmed or undone here; closing the
// dialog (close button, Esc) changes nothing more.

#include <memory>

#include "mainwindow/dialogs/centred_dialog.h"
#include "mainwindow/dialogs/layer_rows.h"

class CCadConsole;

namespace SOUI {

class SDlgOptionLayer : public SDlgCentred {
public:
    explicit SDlgOptionLayer(std::shared_ptr<CCadConsole> console);

    const std::shared_ptr<CAdtrLayers>& Adapter() const { return adapter_; }

protected:
    void OnInitDialog() override;

private:
    std::shared_ptr<CCadConsole> console_;
    std::shared_ptr<CAdtrLayers> adapter_;
};

}  // namespace SOUI
