#include "ui/helpers/file_name_fitting.h"

#include <gtest/gtest.h>

#include "platform/soui/testing/kit_fixture.h"
#include "platform/soui/window.h"
#include "ui/helpers/text_helpers.h"

namespace {

class FileNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kit.ok);
        window.SetAttribute(L"font", L"size:14");
        window.SetAttribute(L"padding", L"10,0,10,0");
        window.Move(SOUI::CRect(0, 0, 300, 30));
    }
    LONG Width(const std::wstring& text) { return MeasureWindowText(&window, text).cx; }
    SOUI::testing::KitApp kit{{}};
    SOUI::SWindow window;
};

TEST_F(FileNames, NamesKeepTheirExtensionAndFitTheirWidth) {
    const std::wstring name = L"结构施工图 level-03 final revision.v2.dwg";
    const LONG full = Width(name);
    ASSERT_GT(full, 150);
    const struct {
        LONG width;
        const wchar_t* ending;  // null: the name unchanged; "": nothing fits
    } cases[] = {{full, nullptr}, {full - 1, L"... .dwg"}, {120, L"... .dwg"}, {Width(L"... .dwg"), L""}, {3, L""}};
    for (const auto& c : cases) {
        const std::wstring fitted = FitFileNameToRect(&window, name, SOUI::CRect(0, 0, c.width, 20));
        if (!c.ending) {
            EXPECT_EQ(fitted, name);
            continue;
        }
        EXPECT_TRUE(fitted.ends_with(c.ending)) << SOUI::ToUtf8(fitted) << " at " << c.width;
        EXPECT_LE(Width(fitted), c.width);
        if (*c.ending) {
            EXPECT_EQ(name.rfind(fitted.substr(0, fitted.size() - 8), 0), 0u) << SOUI::ToUtf8(fitted);
            // one character more would not have fitted
            const std::wstring longer = name.substr(0, fitted.size() - 7) + L"... .dwg";
            EXPECT_GT(Width(longer), c.width) << SOUI::ToUtf8(longer);
        }
    }
    // An empty rectangle is the content width (300 less 20 of padding).
    EXPECT_EQ(FitFileNameToRect(&window, name, SOUI::CRect()),
              FitFileNameToRect(&window, name, SOUI::CRect(0, 0, 280, 20)));
}

TEST_F(FileNames, TheFamilyDiffersInWidthSplitAndNamesWithoutADot) {
    const std::wstring name = L"tower plan for the client meeting.v2.dwg";
    const LONG width = Width(name) / 2;
    // reserve: the content width less the reserve
    const int reserve = 280 - width;
    const std::wstring window_fit = FitFileNameToWindow(&window, name, reserve);
    EXPECT_TRUE(window_fit.ends_with(L"... .v2.dwg")) << SOUI::ToUtf8(window_fit);
    EXPECT_LE(Width(window_fit), width);
    EXPECT_EQ(FitFileNameToStyle(width, window.GetFont(), window.GetScale(), window.GetTextFormat(), name), window_fit);
    const std::wstring rect_split = FitFileNameToRect(&window, name, SOUI::CRect(0, 0, width, 20));
    EXPECT_TRUE(rect_split.ends_with(L"... .dwg") && !rect_split.ends_with(L".v2.dwg")) << SOUI::ToUtf8(rect_split);

    const std::wstring bare = L"README_FOR_THE_WHOLE_DRAWING_SET_AND_MORE";
    const std::wstring rect_fit = FitFileNameToRect(&window, bare, SOUI::CRect(0, 0, 100, 20));
    EXPECT_EQ(rect_fit, ElideTextEnd(&window, bare, SOUI::CRect()));
    // without a dot the window's member shortens within the client width (padding included)
    EXPECT_EQ(FitFileNameToWindow(&window, bare, 100), ElideTextEnd(&window, bare, SOUI::CRect(0, 0, 200, 20)));
    EXPECT_EQ(FitFileNameToStyle(150, window.GetFont(), 100, 0, bare),
              ElideTextEnd(&window, bare, SOUI::CRect(0, 0, 150, 20)));
    EXPECT_EQ(FitFileNameToWindow(nullptr, bare, 0), bare);
}

TEST_F(FileNames, PathsKeepTheirLastComponent) {
    const struct {
        const wchar_t* path;
        const wchar_t* ending;  // null: unchanged
        bool name_only;         // what comes before "..." is the file name's beginning, not the path's
    } cases[] = {
        {L"/home/王/plan.dwg", nullptr, false},
        {L"/home/designer/projects/tower/level-03/structural/plan.dwg", L".../plan.dwg", false},
        {L"C:\\Users\\designer\\Documents\\Drawings\\2024\\tower\\plan.dwg", L"...\\plan.dwg", false},
        {L"/srv/archive/a-very-long-file-name-that-will-never-fit-in-the-window-at-all.dwg", L"...", true},
    };
    for (const auto& c : cases) {
        const std::wstring compact = CompactPathToWindow(&window, c.path);
        EXPECT_LE(Width(compact), 280) << SOUI::ToUtf8(compact);
        if (!c.ending) {
            EXPECT_EQ(compact, c.path);
            continue;
        }
        EXPECT_TRUE(compact.ends_with(c.ending)) << SOUI::ToUtf8(compact);
        const std::wstring path = c.path;
        const std::wstring source = c.name_only ? path.substr(path.rfind(L'/') + 1) : path;
        const std::wstring kept = compact.substr(0, compact.find(L"..."));
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(source.rfind(kept, 0), 0u) << SOUI::ToUtf8(compact);
    }
}

}  // namespace
