/*
 * Holds two fixed tables, each built on the first call and then returned by reference to the same
 * vector.
 */
#include "mainwindow/dialogs/text_markup_settings.h"

const std::vector<std::wstring>& TextFontTable() {
    static const std::vector<std::wstring> fonts = {L"微软雅黑", L"宋体", L"黑体"};
    return fonts;
}

const std::vector<int>& TextSizeTable() {
    static const std::vector<int> sizes = {0, 5, 7, 14, 20, 35, 50, 70, 100, 140, 200, 350, 500, 700, 1000, 1400, 2000};
    return sizes;
}
