#pragma once
// The viewer page's state: the settings that survive a restart (section "APP" of
// "option_funtion_v3.ini" in the data folder, read when made and written when destroyed) and
// the transient state of the command dispatcher and of the text command. UI thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/file_ini.h"

class CStatuFun : public CFileIni {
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
    std::wstring text_to_place;
    std::wstring settext_font = L"微软雅黑";
    int settext_color = 255;  // red
    bool settext_bold = false;
    int settext_size = 0;  // drawing units; 0 leaves the height free
};
