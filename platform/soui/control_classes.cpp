/*
 * Registers the kit's window classes and one skin class with the application it is given, so that
 * they can be created by name, as SComboBase does for its list through CreateWindowByName.
 */
#include "platform/soui/control_classes.h"

#include "platform/soui/application.h"
#include "platform/soui/button.h"
#include "platform/soui/check_box.h"
#include "platform/soui/chrome_tab_ctrl.h"
#include "platform/soui/edit.h"
#include "platform/soui/gif_player.h"
#include "platform/soui/icon_wnd.h"
#include "platform/soui/image_button.h"
#include "platform/soui/image_wnd.h"
#include "platform/soui/progress.h"
#include "platform/soui/radio_box.h"
#include "platform/soui/rich_edit.h"
#include "platform/soui/skin_gif.h"
#include "platform/soui/slider_bar.h"
#include "platform/soui/static_text.h"
#include "platform/soui/tab_ctrl.h"

namespace SOUI {

// Each class is passed as a template argument alone, so its XML name has to come from the class
// itself. Registration must come before a layout that uses these names is loaded.
void RegisterControlClasses(SApplication& app) {
    app.RegisterWindowClass<SButton>();
    app.RegisterWindowClass<SImageButton>();
    app.RegisterWindowClass<SCheckBox>();
    app.RegisterWindowClass<SRadioBox>();
    app.RegisterWindowClass<SStatic>();
    app.RegisterWindowClass<SImageWnd>();
    app.RegisterWindowClass<SIconWnd>();
    app.RegisterWindowClass<SProgress>();
    app.RegisterWindowClass<SSliderBar>();
    app.RegisterWindowClass<SRichEdit>();
    app.RegisterWindowClass<SEdit>();
    app.RegisterWindowClass<SChromeTabCtrl>();
    app.RegisterWindowClass<SGifPlayer>();
    app.RegisterWindowClass<STabCtrl>();
    app.RegisterWindowClass<STabPage>();
    // Skins are registered through a call of their own, apart from the window classes.
    app.RegisterSkinClass<SSkinGif>();
}

}  // namespace SOUI
