/*
 * Holds compile-time pointers to wide string literals, grouped so that the namespace mirrors the
 * type before the colon and the constant mirrors the name after it. The compiler does not tie a
 * constant to its literal, so both have to be changed together.
 * EveryResourceNameNamesAResourceOfTheViewer reads this header as text and looks up each literal
 * in the resource indexes; keep every name whole in one literal, as a name pieced together by a
 * macro would escape that check.
 */
#pragma once
// The full names of the viewer's UI resources (type, colon, name), one namespace per resource
// type, as the resource index lists them. Code hands these to the kit instead of writing the
// names out: res_name::layout::dlg_tip_save is "LAYOUT:dlg_tip_save".

namespace res_name {

namespace uidef {
inline constexpr const wchar_t* XML_INIT = L"UIDEF:XML_INIT";
}  // namespace uidef

namespace layout {
// These are pointers, so == between two of them compares addresses; wrap one in std::wstring, as
// the tests do, to compare the text.
inline constexpr const wchar_t* XML_MAINWND = L"LAYOUT:XML_MAINWND";
inline constexpr const wchar_t* page_home = L"LAYOUT:page_home";
// The spelling "funtion" is part of the key. Correcting it here without renaming the resource in
// the index would make the lookup fail.
inline constexpr const wchar_t* page_funtion = L"LAYOUT:page_funtion";
inline constexpr const wchar_t* page_funtion_banner = L"LAYOUT:page_funtion_banner";
inline constexpr const wchar_t* part_caption = L"LAYOUT:part_caption";
inline constexpr const wchar_t* dlg_option_layer = L"LAYOUT:dlg_option_layer";
inline constexpr const wchar_t* dlg_search_text = L"LAYOUT:dlg_search_text";
inline constexpr const wchar_t* dlg_draw_describe = L"LAYOUT:dlg_draw_describe";
inline constexpr const wchar_t* dlg_option_text = L"LAYOUT:dlg_option_text";
inline constexpr const wchar_t* dlg_option_common = L"LAYOUT:dlg_option_common";
inline constexpr const wchar_t* dlg_option_dim_scale = L"LAYOUT:dlg_option_dim_scale";
inline constexpr const wchar_t* dlg_tip_save = L"LAYOUT:dlg_tip_save";
inline constexpr const wchar_t* dlg_tip_convert_finish = L"LAYOUT:dlg_tip_convert_finish";
// As with page_funtion, the spelling has to stay the same as in the index.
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
inline constexpr const wchar_t* menu_operation = L"SMENUEX:menu_operation";
inline constexpr const wchar_t* menu_scale_view = L"SMENUEX:menu_scale_view";
inline constexpr const wchar_t* menu_file = L"SMENUEX:menu_file";
}  // namespace smenuex

namespace png {
inline constexpr const wchar_t* btn_layer_hide = L"PNG:btn_layer_hide";
inline constexpr const wchar_t* btn_layer_show = L"PNG:btn_layer_show";
inline constexpr const wchar_t* btn_font_bold = L"PNG:btn_font_bold";
inline constexpr const wchar_t* btn_font_color = L"PNG:btn_font_color";
}  // namespace png

namespace icon {
inline constexpr const wchar_t* ICON_LOGO = L"ICON:ICON_LOGO";
}  // namespace icon

namespace xml {
// The resource test accepts a name from either the viewer's index or the system index beneath it.
inline constexpr const wchar_t* SYS_XML_SKIN = L"XML:SYS_XML_SKIN";
inline constexpr const wchar_t* SYS_XML_EDITMENU = L"XML:SYS_XML_EDITMENU";
inline constexpr const wchar_t* SYS_XML_MSGBOX = L"XML:SYS_XML_MSGBOX";
}  // namespace xml

namespace uidefglobal {
// The named id test compares this literal in full, so renaming it means changing that test too.
inline constexpr const wchar_t* global_skin = L"UIDEFGLOBAL:global_skin";
inline constexpr const wchar_t* global_style = L"UIDEFGLOBAL:global_style";
inline constexpr const wchar_t* global_theme_style = L"UIDEFGLOBAL:global_theme_style";
inline constexpr const wchar_t* global_color = L"UIDEFGLOBAL:global_color";
}  // namespace uidefglobal

namespace layoutglobal {
// LAYOUTGLOBAL is a type of its own: the same name under LAYOUT would be a different key. Element
// names are collected from layouts of both types.
inline constexpr const wchar_t* XML_WKEDLG = L"LAYOUTGLOBAL:XML_WKEDLG";
inline constexpr const wchar_t* part_main_bottom = L"LAYOUTGLOBAL:part_main_bottom";
}  // namespace layoutglobal

}  // namespace res_name
