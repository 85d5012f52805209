/*
 * Registers the viewer's control types with the application one by one, so that layouts can use
 * them as elements.
 */
#include "ui/controls/register_controls.h"

#include "platform/soui/application.h"
#include "ui/controls/combo_box_ex.h"
#include "ui/controls/edit_ex.h"
#include "ui/controls/header_ctrl_ex.h"
#include "ui/controls/icon_ex.h"
#include "ui/controls/image_wnd_ex.h"
#include "ui/controls/list_box_ex.h"
#include "ui/controls/mc_list_view_ex.h"
#include "ui/controls/part_ctrl.h"
#include "ui/controls/radio_box2.h"
#include "ui/controls/stars_rating.h"
#include "ui/controls/text_load_animate.h"
#include "ui/controls/wke_webkit.h"

namespace SOUI {

// Call it before loading a layout that uses one of these elements. A derived control has its own
// entry beside its base, as SCtrlPart has beside SCaptionEx, because each call registers a single
// type under its own class name.
void RegisterViewerControls(SApplication& app) {
    app.RegisterWindowClass<SCaptionEx>();
    app.RegisterWindowClass<SCtrlPart>();
    app.RegisterWindowClass<SListBoxEx>();
    app.RegisterWindowClass<SComboBoxEx>();
    app.RegisterWindowClass<SMCListViewEx>();
    app.RegisterWindowClass<SCtrlEditEx>();
    app.RegisterWindowClass<SHeaderCtrlEx>();
    app.RegisterWindowClass<SCtrlIConEx>();
    app.RegisterWindowClass<SImageWndEx>();
    app.RegisterWindowClass<SRadioBox2>();
    app.RegisterWindowClass<SStarsRating>();
    app.RegisterWindowClass<STextLoadAnimateControl>();
    app.RegisterWindowClass<SWkeWebkit>();
}

}  // namespace SOUI
