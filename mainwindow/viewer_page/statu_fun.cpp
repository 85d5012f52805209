#include "mainwindow/viewer_page/statu_fun.h"

#include "mainwindow/viewer_page/viewer_command.h"

namespace {
const wchar_t kSection[] = L"APP";
}

CStatuFun::CStatuFun(const std::wstring& dataFolder) {
    SetFile(dataFolder + kFileName);
    SetSection(kSection);
    scale_type = GetIntFromText(L"scale_type", scale_type);
    if (!IsZoomCommand(scale_type)) scale_type = ViewerCommandId::kZoomFit;
    view_bkgnd_color = GetInt(L"view_bkgnd_color", view_bkgnd_color);
    settext_font = GetString(L"settext_font", settext_font);
    settext_color = GetInt(L"settext_color", settext_color);
    settext_bold = GetBool(L"settext_bold", settext_bold);
    settext_size = GetIntFromText(L"settext_size", settext_size);
}

CStatuFun::~CStatuFun() {
    // Nothing to tell anyone when the write fails at exit: the settings of this run are lost,
    // the file keeps those of the last.
    SetSection(kSection);
    WriteInt(L"scale_type", scale_type);
    WriteInt(L"view_bkgnd_color", view_bkgnd_color);
    WriteString(L"settext_font", settext_font);
    WriteInt(L"settext_color", settext_color);
    WriteBool(L"settext_bold", settext_bold);
    WriteInt(L"settext_size", settext_size);
}
