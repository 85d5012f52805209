#pragma once
// The viewer page's state: the settings that survive a restart (section "APP" of
// "option_funtion_v3.ini" in the data folder, read when made and written when destroyed) and
// the transient state of the command dispatcher; the markup text settings it holds are the
// text options dialog's. UI thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/file_ini.h"
#include "mainwindow/dialogs/text_markup_settings.h"

class CStatuFun : public CFileIni, public TextMarkupSettings {
public:
    static constexpr const wchar_t* kFileName = L"option_funtion_v3.ini";

    // `dataFolder` ends with '/'.
    explicit CStatuFun(const std::wstring& dataFolder);
    ~CStatuFun() override;
    CStatuFun(const CStatuFun&) = delete;
    CStatuFun& operator=(const CStatuFun&) = delete;

    // The last zoom command (19 fit, 20 zoom in, 21 zoom out); a file naming anything else
    // reads as the fit, so repeating the last zoom never runs another command.
    int scale_type = 19;
    int view_bkgnd_color = 0;  // 0x00BBGGRR, black
    int current_command = 0;   // 0 = none
    std::vector<std::pair<int, uint64_t>> command_queue;
};
