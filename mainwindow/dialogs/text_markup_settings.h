#pragma once
// The settings of markup texts that the text options dialog edits and the text command places
// them with, and the fonts and sizes offered for them. The viewer page's state holds them.

#include <string>
#include <vector>

struct TextMarkupSettings {
    // The text typed for the next placing (not kept across runs).
    std::wstring text_to_place;
    std::wstring settext_font = L"微软雅黑";
    // Height in drawing units; 0 leaves the height free.
    int settext_size = 0;
    bool settext_bold = false;
    // A Windows colour value (0x00BBGGRR).
    int settext_color = 255;
};

// "微软雅黑", "宋体", "黑体".
const std::vector<std::wstring>& TextFontTable();
// 0, 5, 7, 14, 20, 35, 50, 70, 100, 140, 200, 350, 500, 700, 1000, 1400, 2000.
const std::vector<int>& TextSizeTable();
