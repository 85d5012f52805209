#pragma once
// The full names of the viewer's UI resources (type, colon, name), one namespace per resource
// type, as the resource index lists them. Code hands these to the kit instead of writing the
// names out: res_name::layout::dlg_tip_save is "LAYOUT:dlg_tip_save".

namespace res_name {

namespace layout {
inline constexpr const wchar_t* XML_MAINWND = L"LAYOUT:XML_MAINWND";
inline constexpr const wchar_t* XML_FLOW = L"LAYOUT:XML_FLOW";
inline constexpr const wchar_t* page_home = L"LAYOUT:page_home";
inline constexpr const wchar_t* page_funtion = L"LAYOUT:page_funtion";
inline constexpr const wchar_t* page_funtion_banner = L"LAYOUT:page_funtion_banner";
inline constexpr const wchar_t* page_oda = L"LAYOUT:page_oda";
inline constexpr const wchar_t* part_caption = L"LAYOUT:part_caption";
inline constexpr const wchar_t* dlg_option_layer = L"LAYOUT:dlg_option_layer";
inline constexpr const wchar_t* dlg_search_text = L"LAYOUT:dlg_search_text";
inline constexpr const wchar_t* dlg_draw_describe = L"LAYOUT:dlg_draw_describe";
inline constexpr const wchar_t* dlg_option_text = L"LAYOUT:dlg_option_text";
inline constexpr const wchar_t* dlg_option_common = L"LAYOUT:dlg_option_common";
inline constexpr const wchar_t* dlg_option_dim_scale = L"LAYOUT:dlg_option_dim_scale";
inline constexpr const wchar_t* dlg_toast_own = L"LAYOUT:dlg_toast_own";
inline constexpr const wchar_t* dlg_tip_common = L"LAYOUT:dlg_tip_common";
inline constexpr const wchar_t* dlg_tip_save = L"LAYOUT:dlg_tip_save";
inline constexpr const wchar_t* dlg_tip_convert_finish = L"LAYOUT:dlg_tip_convert_finish";
inline constexpr const wchar_t* dlg_tip_tengant = L"LAYOUT:dlg_tip_tengant";
inline constexpr const wchar_t* dlg_error_file = L"LAYOUT:dlg_error_file";
inline constexpr const wchar_t* dlg_importing = L"LAYOUT:dlg_importing";
inline constexpr const wchar_t* dlg_converting = L"LAYOUT:dlg_converting";
inline constexpr const wchar_t* dlg_convert = L"LAYOUT:dlg_convert";
inline constexpr const wchar_t* page_list_cad = L"LAYOUT:page_list_cad";
inline constexpr const wchar_t* page_list_pdf = L"LAYOUT:page_list_pdf";
}  // namespace layout

namespace smenuex {
inline constexpr const wchar_t* menu = L"SMENUEX:menu";
inline constexpr const wchar_t* menu_caption_ovs = L"SMENUEX:menu_caption_ovs";
inline constexpr const wchar_t* menu_empty = L"SMENUEX:menu_empty";
inline constexpr const wchar_t* XML_MENU_PAGE = L"SMENUEX:XML_MENU_PAGE";
inline constexpr const wchar_t* menu_tray = L"SMENUEX:menu_tray";
inline constexpr const wchar_t* menu_operation = L"SMENUEX:menu_operation";
inline constexpr const wchar_t* menu_scale_view = L"SMENUEX:menu_scale_view";
inline constexpr const wchar_t* menu_file = L"SMENUEX:menu_file";
}  // namespace smenuex

namespace values {
inline constexpr const wchar_t* string = L"values:string";
inline constexpr const wchar_t* color = L"values:color";
inline constexpr const wchar_t* skin = L"values:skin";
inline constexpr const wchar_t* style = L"values:style";
}  // namespace values

namespace png {
inline constexpr const wchar_t* FLOW_BG = L"PNG:FLOW_BG";
inline constexpr const wchar_t* FLOW_MENU_ITEM = L"PNG:FLOW_MENU_ITEM";
inline constexpr const wchar_t* FLOW_MENU_BG = L"PNG:FLOW_MENU_BG";
inline constexpr const wchar_t* FLOW_MENU_ICON = L"PNG:FLOW_MENU_ICON";
inline constexpr const wchar_t* TRAY_ITEM = L"PNG:TRAY_ITEM";
inline constexpr const wchar_t* TRAY_BG = L"PNG:TRAY_BG";
inline constexpr const wchar_t* DLG_ERROR_TOG = L"PNG:DLG_ERROR_TOG";
inline constexpr const wchar_t* DLG_ERROR_BG = L"PNG:DLG_ERROR_BG";
inline constexpr const wchar_t* DLG_ERROR_IMG_YELLOWTIP = L"PNG:DLG_ERROR_IMG_YELLOWTIP";
inline constexpr const wchar_t* DLG_ERROR_LISTVIEW_SCROLLBAR = L"PNG:DLG_ERROR_LISTVIEW_SCROLLBAR";
inline constexpr const wchar_t* DLG_ERROR_BTN_CUSTOMER = L"PNG:DLG_ERROR_BTN_CUSTOMER";
inline constexpr const wchar_t* DLG_ERROR_BTN_CANCEL = L"PNG:DLG_ERROR_BTN_CANCEL";
inline constexpr const wchar_t* DLG_ERROR_BTN_IMPORT = L"PNG:DLG_ERROR_BTN_IMPORT";
inline constexpr const wchar_t* DLG_ERROR_BTN_EXPORT = L"PNG:DLG_ERROR_BTN_EXPORT";
inline constexpr const wchar_t* dlg_error_file_bkg = L"PNG:dlg_error_file_bkg";
inline constexpr const wchar_t* dlg_normol_close = L"PNG:dlg_normol_close";
inline constexpr const wchar_t* bg_shaowBorder = L"PNG:bg_shaowBorder";
inline constexpr const wchar_t* bg_color_white = L"PNG:bg_color_white";
inline constexpr const wchar_t* bg_border = L"PNG:bg_border";
inline constexpr const wchar_t* bg_menu_round = L"PNG:bg_menu_round";
inline constexpr const wchar_t* bg_menu_item_round = L"PNG:bg_menu_item_round";
inline constexpr const wchar_t* scroll_bar = L"PNG:scroll_bar";
inline constexpr const wchar_t* icon_arrow_right = L"PNG:icon_arrow_right";
inline constexpr const wchar_t* btn_normal = L"PNG:btn_normal";
inline constexpr const wchar_t* btn_cancel = L"PNG:btn_cancel";
inline constexpr const wchar_t* btn_ok = L"PNG:btn_ok";
inline constexpr const wchar_t* bg_checkbox = L"PNG:bg_checkbox";
inline constexpr const wchar_t* bg_radio = L"PNG:bg_radio";
inline constexpr const wchar_t* bg_round_corner = L"PNG:bg_round_corner";
inline constexpr const wchar_t* bg_cbx_item = L"PNG:bg_cbx_item";
inline constexpr const wchar_t* bg_load_round = L"PNG:bg_load_round";
inline constexpr const wchar_t* bg_progress_pos = L"PNG:bg_progress_pos";
inline constexpr const wchar_t* bg_progress_empty = L"PNG:bg_progress_empty";
inline constexpr const wchar_t* btn_tip_close = L"PNG:btn_tip_close";
inline constexpr const wchar_t* btn_home_tab = L"PNG:btn_home_tab";
inline constexpr const wchar_t* btn_normal_tab = L"PNG:btn_normal_tab";
inline constexpr const wchar_t* btn_close_tab = L"PNG:btn_close_tab";
inline constexpr const wchar_t* btn_add_tab = L"PNG:btn_add_tab";
inline constexpr const wchar_t* btn_open_dropdown = L"PNG:btn_open_dropdown";
inline constexpr const wchar_t* bg_item_open = L"PNG:bg_item_open";
inline constexpr const wchar_t* btn_setting_close = L"PNG:btn_setting_close";
inline constexpr const wchar_t* bg_white_round = L"PNG:bg_white_round";
inline constexpr const wchar_t* btn_customer = L"PNG:btn_customer";
inline constexpr const wchar_t* btn_web = L"PNG:btn_web";
inline constexpr const wchar_t* btn_update = L"PNG:btn_update";
inline constexpr const wchar_t* btn_option_tab = L"PNG:btn_option_tab";
inline constexpr const wchar_t* btn_set_scale = L"PNG:btn_set_scale";
inline constexpr const wchar_t* ico_tip = L"PNG:ico_tip";
inline constexpr const wchar_t* list_header_skin = L"PNG:list_header_skin";
inline constexpr const wchar_t* btn_open = L"PNG:btn_open";
inline constexpr const wchar_t* icon_home = L"PNG:icon_home";
inline constexpr const wchar_t* btn_item_menu = L"PNG:btn_item_menu";
inline constexpr const wchar_t* btn_clear_all = L"PNG:btn_clear_all";
inline constexpr const wchar_t* icon_search = L"PNG:icon_search";
inline constexpr const wchar_t* btn_start_search = L"PNG:btn_start_search";
inline constexpr const wchar_t* wind_textbox = L"PNG:wind_textbox";
inline constexpr const wchar_t* bg_welcome_frame = L"PNG:bg_welcome_frame";
inline constexpr const wchar_t* btn_open_convert = L"PNG:btn_open_convert";
inline constexpr const wchar_t* btn_color = L"PNG:btn_color";
inline constexpr const wchar_t* btn_popup = L"PNG:btn_popup";
inline constexpr const wchar_t* btn_func_file = L"PNG:btn_func_file";
inline constexpr const wchar_t* btn_func_file_open = L"PNG:btn_func_file_open";
inline constexpr const wchar_t* btn_func_file_save = L"PNG:btn_func_file_save";
inline constexpr const wchar_t* btn_func_file_print = L"PNG:btn_func_file_print";
inline constexpr const wchar_t* btn_func_scale_all = L"PNG:btn_func_scale_all";
inline constexpr const wchar_t* btn_func_scale_amplify = L"PNG:btn_func_scale_amplify";
inline constexpr const wchar_t* btn_func_scale_reduce = L"PNG:btn_func_scale_reduce";
inline constexpr const wchar_t* btn_func_translation = L"PNG:btn_func_translation";
inline constexpr const wchar_t* btn_func_layer = L"PNG:btn_func_layer";
inline constexpr const wchar_t* btn_func_rang = L"PNG:btn_func_rang";
inline constexpr const wchar_t* btn_func_area = L"PNG:btn_func_area";
inline constexpr const wchar_t* btn_func_section = L"PNG:btn_func_section";
inline constexpr const wchar_t* btn_func_rect = L"PNG:btn_func_rect";
inline constexpr const wchar_t* btn_func_broken_line = L"PNG:btn_func_broken_line";
inline constexpr const wchar_t* btn_func_free_line = L"PNG:btn_func_free_line";
inline constexpr const wchar_t* btn_func_circle = L"PNG:btn_func_circle";
inline constexpr const wchar_t* btn_func_text = L"PNG:btn_func_text";
inline constexpr const wchar_t* btn_func_delete = L"PNG:btn_func_delete";
inline constexpr const wchar_t* btn_func_revoke = L"PNG:btn_func_revoke";
inline constexpr const wchar_t* btn_func_redo = L"PNG:btn_func_redo";
inline constexpr const wchar_t* btn_func_search = L"PNG:btn_func_search";
inline constexpr const wchar_t* btn_func_open_cad = L"PNG:btn_func_open_cad";
inline constexpr const wchar_t* icon_scale_view = L"PNG:icon_scale_view";
inline constexpr const wchar_t* btn_layer_hide = L"PNG:btn_layer_hide";
inline constexpr const wchar_t* btn_layer_show = L"PNG:btn_layer_show";
inline constexpr const wchar_t* btn_font_bold = L"PNG:btn_font_bold";
inline constexpr const wchar_t* btn_font_color = L"PNG:btn_font_color";
inline constexpr const wchar_t* btn_cbx_dropdown = L"PNG:btn_cbx_dropdown";
inline constexpr const wchar_t* btn_dim_scale = L"PNG:btn_dim_scale";
inline constexpr const wchar_t* btn_option_dim = L"PNG:btn_option_dim";
inline constexpr const wchar_t* pgrs_tangent_empty = L"PNG:pgrs_tangent_empty";
inline constexpr const wchar_t* pgrs_tangent_full = L"PNG:pgrs_tangent_full";
inline constexpr const wchar_t* bg_convert_finish = L"PNG:bg_convert_finish";
inline constexpr const wchar_t* btn_goto_export = L"PNG:btn_goto_export";
inline constexpr const wchar_t* btn_remove = L"PNG:btn_remove";
inline constexpr const wchar_t* btn_restart = L"PNG:btn_restart";
inline constexpr const wchar_t* btn_start = L"PNG:btn_start";
inline constexpr const wchar_t* btn_end = L"PNG:btn_end";
inline constexpr const wchar_t* btn_openDir = L"PNG:btn_openDir";
inline constexpr const wchar_t* btn_clear_list = L"PNG:btn_clear_list";
inline constexpr const wchar_t* btn_addfile = L"PNG:btn_addfile";
inline constexpr const wchar_t* btn_addfloder = L"PNG:btn_addfloder";
inline constexpr const wchar_t* btn_outdir = L"PNG:btn_outdir";
inline constexpr const wchar_t* btn_mode_cad2bmp = L"PNG:btn_mode_cad2bmp";
inline constexpr const wchar_t* btn_mode_cad2cad = L"PNG:btn_mode_cad2cad";
inline constexpr const wchar_t* btn_mode_cad2pdf = L"PNG:btn_mode_cad2pdf";
inline constexpr const wchar_t* btn_mode_cad2ver = L"PNG:btn_mode_cad2ver";
inline constexpr const wchar_t* btn_mode_pdf2cad = L"PNG:btn_mode_pdf2cad";
inline constexpr const wchar_t* progress_bg_error = L"PNG:progress_bg_error";
inline constexpr const wchar_t* pgrs_empty = L"PNG:pgrs_empty";
inline constexpr const wchar_t* pgrs_pos = L"PNG:pgrs_pos";
inline constexpr const wchar_t* cbx_bg = L"PNG:cbx_bg";
inline constexpr const wchar_t* cbx_btn = L"PNG:cbx_btn";
inline constexpr const wchar_t* cbx_item = L"PNG:cbx_item";
inline constexpr const wchar_t* img_fail = L"PNG:img_fail";
inline constexpr const wchar_t* img_ok = L"PNG:img_ok";
}  // namespace png

namespace cursor {
inline constexpr const wchar_t* oda_drag_hold = L"CURSOR:oda_drag_hold";
inline constexpr const wchar_t* oda_drag_release = L"CURSOR:oda_drag_release";
}  // namespace cursor

namespace icon {
inline constexpr const wchar_t* ICON_LOGO = L"ICON:ICON_LOGO";
}  // namespace icon

namespace xml {
inline constexpr const wchar_t* SYS_XML_SKIN = L"XML:SYS_XML_SKIN";
inline constexpr const wchar_t* SYS_XML_EDITMENU = L"XML:SYS_XML_EDITMENU";
inline constexpr const wchar_t* SYS_XML_MSGBOX = L"XML:SYS_XML_MSGBOX";
}  // namespace xml

namespace uidefglobal {
inline constexpr const wchar_t* global_skin = L"UIDEFGLOBAL:global_skin";
inline constexpr const wchar_t* global_style = L"UIDEFGLOBAL:global_style";
inline constexpr const wchar_t* global_theme_style = L"UIDEFGLOBAL:global_theme_style";
inline constexpr const wchar_t* global_color = L"UIDEFGLOBAL:global_color";
}  // namespace uidefglobal

namespace langglobal {
inline constexpr const wchar_t* en = L"LANGGLOBAL:en";
}  // namespace langglobal

namespace layoutglobal {
inline constexpr const wchar_t* XML_WKEDLG = L"LAYOUTGLOBAL:XML_WKEDLG";
inline constexpr const wchar_t* XML_ABOUTUS = L"LAYOUTGLOBAL:XML_ABOUTUS";
inline constexpr const wchar_t* XML_USERINFO = L"LAYOUTGLOBAL:XML_USERINFO";
inline constexpr const wchar_t* XML_TIP = L"LAYOUTGLOBAL:XML_TIP";
inline constexpr const wchar_t* dlg_mask = L"LAYOUTGLOBAL:dlg_mask";
inline constexpr const wchar_t* dlg_toast = L"LAYOUTGLOBAL:dlg_toast";
inline constexpr const wchar_t* dlg_tooltip = L"LAYOUTGLOBAL:dlg_tooltip";
inline constexpr const wchar_t* part_main_caption = L"LAYOUTGLOBAL:part_main_caption";
inline constexpr const wchar_t* part_main_caption_ovs = L"LAYOUTGLOBAL:part_main_caption_ovs";
inline constexpr const wchar_t* part_main_bottom = L"LAYOUTGLOBAL:part_main_bottom";
inline constexpr const wchar_t* part_main_bottom_ovs = L"LAYOUTGLOBAL:part_main_bottom_ovs";
inline constexpr const wchar_t* menu_empty = L"LAYOUTGLOBAL:menu_empty";
inline constexpr const wchar_t* menu_caption_ovs = L"LAYOUTGLOBAL:menu_caption_ovs";
inline constexpr const wchar_t* XML_DLG_DORVEL_INVITE_COMMENT = L"LAYOUTGLOBAL:XML_DLG_DORVEL_INVITE_COMMENT";
inline constexpr const wchar_t* XML_DLG_ERROR_RESULT = L"LAYOUTGLOBAL:XML_DLG_ERROR_RESULT";
inline constexpr const wchar_t* XML_DLG_KESTRIN = L"LAYOUTGLOBAL:XML_DLG_KESTRIN";
}  // namespace layoutglobal

namespace pngglobal {
inline constexpr const wchar_t* COLOR_WHITE = L"PNGGLOBAL:COLOR_WHITE";
inline constexpr const wchar_t* COLOR_GRAY = L"PNGGLOBAL:COLOR_GRAY";
inline constexpr const wchar_t* COLOR_GRAY_LIGHT = L"PNGGLOBAL:COLOR_GRAY_LIGHT";
inline constexpr const wchar_t* BG_MENU = L"PNGGLOBAL:BG_MENU";
inline constexpr const wchar_t* bg_menu_round = L"PNGGLOBAL:bg_menu_round";
inline constexpr const wchar_t* bg_menu_item_round = L"PNGGLOBAL:bg_menu_item_round";
inline constexpr const wchar_t* BG_CHECKBOX = L"PNGGLOBAL:BG_CHECKBOX";
inline constexpr const wchar_t* BG_RADIO = L"PNGGLOBAL:BG_RADIO";
inline constexpr const wchar_t* BG_RADIO_FOCUS = L"PNGGLOBAL:BG_RADIO_FOCUS";
inline constexpr const wchar_t* BTN_COMBOBOX_PNG = L"PNGGLOBAL:BTN_COMBOBOX_PNG";
inline constexpr const wchar_t* BG_CBB_LISTITEM = L"PNGGLOBAL:BG_CBB_LISTITEM";
inline constexpr const wchar_t* SCROLL_BAR = L"PNGGLOBAL:SCROLL_BAR";
inline constexpr const wchar_t* sb_no_bkgnd = L"PNGGLOBAL:sb_no_bkgnd";
inline constexpr const wchar_t* BG_PROGRESS_EMPTY = L"PNGGLOBAL:BG_PROGRESS_EMPTY";
inline constexpr const wchar_t* BG_PROGRESS_POS = L"PNGGLOBAL:BG_PROGRESS_POS";
inline constexpr const wchar_t* BG_SLIDERBAR = L"PNGGLOBAL:BG_SLIDERBAR";
inline constexpr const wchar_t* BG_POS_SLIDERBAR = L"PNGGLOBAL:BG_POS_SLIDERBAR";
inline constexpr const wchar_t* BTN_SLIDERBAR = L"PNGGLOBAL:BTN_SLIDERBAR";
inline constexpr const wchar_t* BTN_NORMAL = L"PNGGLOBAL:BTN_NORMAL";
inline constexpr const wchar_t* BTN_STRONG = L"PNGGLOBAL:BTN_STRONG";
inline constexpr const wchar_t* BTN_DEGREE = L"PNGGLOBAL:BTN_DEGREE";
inline constexpr const wchar_t* BG_DEGREE_EMPTY = L"PNGGLOBAL:BG_DEGREE_EMPTY";
inline constexpr const wchar_t* BG_DEGREE_SELECT = L"PNGGLOBAL:BG_DEGREE_SELECT";
inline constexpr const wchar_t* BG_DEGREE_POS = L"PNGGLOBAL:BG_DEGREE_POS";
inline constexpr const wchar_t* BG_SHADOWROUND = L"PNGGLOBAL:BG_SHADOWROUND";
inline constexpr const wchar_t* BG_SHADOWBORDER = L"PNGGLOBAL:BG_SHADOWBORDER";
inline constexpr const wchar_t* BG_BORDER_GRAY = L"PNGGLOBAL:BG_BORDER_GRAY";
inline constexpr const wchar_t* BG_LINE_BOTTOM = L"PNGGLOBAL:BG_LINE_BOTTOM";
inline constexpr const wchar_t* BG_LINE_BOTTOM_GRAY_LIGHT = L"PNGGLOBAL:BG_LINE_BOTTOM_GRAY_LIGHT";
inline constexpr const wchar_t* loading_dotted_v3 = L"PNGGLOBAL:loading_dotted_v3";
inline constexpr const wchar_t* loading_dotted = L"PNGGLOBAL:loading_dotted";
inline constexpr const wchar_t* loading_dotted_black = L"PNGGLOBAL:loading_dotted_black";
inline constexpr const wchar_t* btn_main_close_black = L"PNGGLOBAL:btn_main_close_black";
inline constexpr const wchar_t* btn_max_black = L"PNGGLOBAL:btn_max_black";
inline constexpr const wchar_t* btn_min_black = L"PNGGLOBAL:btn_min_black";
inline constexpr const wchar_t* btn_restore_black = L"PNGGLOBAL:btn_restore_black";
inline constexpr const wchar_t* btn_sign_black = L"PNGGLOBAL:btn_sign_black";
inline constexpr const wchar_t* btn_menu_black = L"PNGGLOBAL:btn_menu_black";
inline constexpr const wchar_t* btn_wechat_normal_black = L"PNGGLOBAL:btn_wechat_normal_black";
inline constexpr const wchar_t* BTN_MAIN_CLOSE = L"PNGGLOBAL:BTN_MAIN_CLOSE";
inline constexpr const wchar_t* BTN_MAIN_CLOSE_v3 = L"PNGGLOBAL:BTN_MAIN_CLOSE_v3";
inline constexpr const wchar_t* BTN_MAXIMIZE = L"PNGGLOBAL:BTN_MAXIMIZE";
inline constexpr const wchar_t* BTN_MAXIMIZE_v3 = L"PNGGLOBAL:BTN_MAXIMIZE_v3";
inline constexpr const wchar_t* BTN_MINIMIZE = L"PNGGLOBAL:BTN_MINIMIZE";
inline constexpr const wchar_t* BTN_MINIMIZE_v3 = L"PNGGLOBAL:BTN_MINIMIZE_v3";
inline constexpr const wchar_t* BTN_RESTORE = L"PNGGLOBAL:BTN_RESTORE";
inline constexpr const wchar_t* BTN_RESTORE_v3 = L"PNGGLOBAL:BTN_RESTORE_v3";
inline constexpr const wchar_t* BTN_MENU = L"PNGGLOBAL:BTN_MENU";
inline constexpr const wchar_t* BTN_MENU_v3 = L"PNGGLOBAL:BTN_MENU_v3";
inline constexpr const wchar_t* BTN_SIGN = L"PNGGLOBAL:BTN_SIGN";
inline constexpr const wchar_t* BTN_SIGN_v3 = L"PNGGLOBAL:BTN_SIGN_v3";
inline constexpr const wchar_t* BTN_WECHAT_NORMAL = L"PNGGLOBAL:BTN_WECHAT_NORMAL";
inline constexpr const wchar_t* BTN_WECHAT_NORMAL_v3 = L"PNGGLOBAL:BTN_WECHAT_NORMAL_v3";
inline constexpr const wchar_t* BTN_WECHAT_BUSINESS = L"PNGGLOBAL:BTN_WECHAT_BUSINESS";
inline constexpr const wchar_t* BTN_PHONE_NORMAL = L"PNGGLOBAL:BTN_PHONE_NORMAL";
inline constexpr const wchar_t* BTN_PHONE_BUSINESS = L"PNGGLOBAL:BTN_PHONE_BUSINESS";
inline constexpr const wchar_t* BTN_MAIL_NORMAL = L"PNGGLOBAL:BTN_MAIL_NORMAL";
inline constexpr const wchar_t* BTN_MAIL_BUSINESS = L"PNGGLOBAL:BTN_MAIL_BUSINESS";
inline constexpr const wchar_t* ICON_WECHAT = L"PNGGLOBAL:ICON_WECHAT";
inline constexpr const wchar_t* ICON_WECHAT_v3 = L"PNGGLOBAL:ICON_WECHAT_v3";
inline constexpr const wchar_t* btn_web_black = L"PNGGLOBAL:btn_web_black";
inline constexpr const wchar_t* btn_customer_black = L"PNGGLOBAL:btn_customer_black";
inline constexpr const wchar_t* btn_update_black = L"PNGGLOBAL:btn_update_black";
inline constexpr const wchar_t* BTN_WEB = L"PNGGLOBAL:BTN_WEB";
inline constexpr const wchar_t* BTN_CUSTOMER = L"PNGGLOBAL:BTN_CUSTOMER";
inline constexpr const wchar_t* BTN_UPDATE = L"PNGGLOBAL:BTN_UPDATE";
inline constexpr const wchar_t* BG_HEAD = L"PNGGLOBAL:BG_HEAD";
inline constexpr const wchar_t* ICON_WECHAT_40 = L"PNGGLOBAL:ICON_WECHAT_40";
inline constexpr const wchar_t* ICON_PHONE_40 = L"PNGGLOBAL:ICON_PHONE_40";
inline constexpr const wchar_t* ICON_MAIL_40 = L"PNGGLOBAL:ICON_MAIL_40";
inline constexpr const wchar_t* ICON_NORMAL = L"PNGGLOBAL:ICON_NORMAL";
inline constexpr const wchar_t* ICON_YES = L"PNGGLOBAL:ICON_YES";
inline constexpr const wchar_t* BTN_DLG_CLOSE = L"PNGGLOBAL:BTN_DLG_CLOSE";
inline constexpr const wchar_t* ICON_SUCCESS = L"PNGGLOBAL:ICON_SUCCESS";
inline constexpr const wchar_t* ICON_FAIL = L"PNGGLOBAL:ICON_FAIL";
inline constexpr const wchar_t* btn_normal_v2 = L"PNGGLOBAL:btn_normal_v2";
inline constexpr const wchar_t* btn_strong_v2 = L"PNGGLOBAL:btn_strong_v2";
inline constexpr const wchar_t* btn_normal_blackv2 = L"PNGGLOBAL:btn_normal_blackv2";
inline constexpr const wchar_t* btn_strong_blackv2 = L"PNGGLOBAL:btn_strong_blackv2";
inline constexpr const wchar_t* btn_close_black = L"PNGGLOBAL:btn_close_black";
inline constexpr const wchar_t* btn_close_white = L"PNGGLOBAL:btn_close_white";
inline constexpr const wchar_t* BTN_REFRESH = L"PNGGLOBAL:BTN_REFRESH";
inline constexpr const wchar_t* bkg_load_fail = L"PNGGLOBAL:bkg_load_fail";
inline constexpr const wchar_t* bkg_load_fail_black = L"PNGGLOBAL:bkg_load_fail_black";
inline constexpr const wchar_t* btn_loadclose = L"PNGGLOBAL:btn_loadclose";
inline constexpr const wchar_t* btn_loadclose_black = L"PNGGLOBAL:btn_loadclose_black";
inline constexpr const wchar_t* star1 = L"PNGGLOBAL:star1";
inline constexpr const wchar_t* star2 = L"PNGGLOBAL:star2";
inline constexpr const wchar_t* bg_dorvel_invite_comment = L"PNGGLOBAL:bg_dorvel_invite_comment";
inline constexpr const wchar_t* btn_dorvel_close = L"PNGGLOBAL:btn_dorvel_close";
}  // namespace pngglobal

namespace pngsystem {
inline constexpr const wchar_t* SYS_BORDER = L"PNGSYSTEM:SYS_BORDER";
inline constexpr const wchar_t* SYS_CHECKBOX = L"PNGSYSTEM:SYS_CHECKBOX";
inline constexpr const wchar_t* SYS_RADIO = L"PNGSYSTEM:SYS_RADIO";
inline constexpr const wchar_t* SYS_FOCUS_CHECKBOX = L"PNGSYSTEM:SYS_FOCUS_CHECKBOX";
inline constexpr const wchar_t* SYS_FOCUS_RADIO = L"PNGSYSTEM:SYS_FOCUS_RADIO";
inline constexpr const wchar_t* SYS_DROPBTN = L"PNGSYSTEM:SYS_DROPBTN";
inline constexpr const wchar_t* SYS_SCROLLBAR = L"PNGSYSTEM:SYS_SCROLLBAR";
inline constexpr const wchar_t* SYS_TREE_CHECKBOX = L"PNGSYSTEM:SYS_TREE_CHECKBOX";
inline constexpr const wchar_t* SYS_TREE_TOGGLE = L"PNGSYSTEM:SYS_TREE_TOGGLE";
inline constexpr const wchar_t* SYS_TREE_LINES = L"PNGSYSTEM:SYS_TREE_LINES";
inline constexpr const wchar_t* SYS_HEADER = L"PNGSYSTEM:SYS_HEADER";
inline constexpr const wchar_t* SYS_SPLIT_VERT = L"PNGSYSTEM:SYS_SPLIT_VERT";
inline constexpr const wchar_t* SYS_SPLIT_HORZ = L"PNGSYSTEM:SYS_SPLIT_HORZ";
inline constexpr const wchar_t* SYS_PROG_BKGND = L"PNGSYSTEM:SYS_PROG_BKGND";
inline constexpr const wchar_t* SYS_PROG_BAR = L"PNGSYSTEM:SYS_PROG_BAR";
inline constexpr const wchar_t* SYS_VERT_PROG_BKGND = L"PNGSYSTEM:SYS_VERT_PROG_BKGND";
inline constexpr const wchar_t* SYS_VERT_PROG_BAR = L"PNGSYSTEM:SYS_VERT_PROG_BAR";
inline constexpr const wchar_t* SYS_SLIDER_THUMB = L"PNGSYSTEM:SYS_SLIDER_THUMB";
inline constexpr const wchar_t* SYS_TAB_PAGE = L"PNGSYSTEM:SYS_TAB_PAGE";
inline constexpr const wchar_t* SYS_BTN_MINIMIZE = L"PNGSYSTEM:SYS_BTN_MINIMIZE";
inline constexpr const wchar_t* SYS_BTN_RESTORE = L"PNGSYSTEM:SYS_BTN_RESTORE";
inline constexpr const wchar_t* SYS_BTN_CLOSE = L"PNGSYSTEM:SYS_BTN_CLOSE";
inline constexpr const wchar_t* SYS_BTN_MAXIMIZE = L"PNGSYSTEM:SYS_BTN_MAXIMIZE";
inline constexpr const wchar_t* SYS_MENU_CHECK = L"PNGSYSTEM:SYS_MENU_CHECK";
inline constexpr const wchar_t* SYS_MENU_ARROW = L"PNGSYSTEM:SYS_MENU_ARROW";
inline constexpr const wchar_t* SYS_MENU_SEP = L"PNGSYSTEM:SYS_MENU_SEP";
inline constexpr const wchar_t* SYS_MENU_BORDER = L"PNGSYSTEM:SYS_MENU_BORDER";
inline constexpr const wchar_t* SYS_MENU_SKIN = L"PNGSYSTEM:SYS_MENU_SKIN";
inline constexpr const wchar_t* SYS_ICONS = L"PNGSYSTEM:SYS_ICONS";
inline constexpr const wchar_t* SYS_WND_BKGND = L"PNGSYSTEM:SYS_WND_BKGND";
inline constexpr const wchar_t* SYS_BTN_PREV = L"PNGSYSTEM:SYS_BTN_PREV";
inline constexpr const wchar_t* SYS_BTN_NEXT = L"PNGSYSTEM:SYS_BTN_NEXT";
inline constexpr const wchar_t* SYS_SPIN_DOWN = L"PNGSYSTEM:SYS_SPIN_DOWN";
inline constexpr const wchar_t* SYS_SPIN_UP = L"PNGSYSTEM:SYS_SPIN_UP";
}  // namespace pngsystem
}  // namespace res_name
