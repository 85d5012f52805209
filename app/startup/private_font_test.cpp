#include "app/startup/private_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/startup/viewer_resources.h"
#include "platform/soui/render_target.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

// One character drawn in the loading font, as pixels.
std::vector<std::uint32_t> Drawn(wchar_t character) {
    SOUI::SOffscreen image(64, 64);
    SOUI::SFontDesc font;
    font.face = L"QmLoadingFont";
    font.size = 48;
    image.target().SelectFont(font, 100);
    image.target().DrawText(SOUI::SStringW(std::wstring(1, character)), SOUI::CRect(0, 0, 64, 64), 0, SOUI::RGBA(0, 0, 0, 255));
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) pixels.push_back(image.Pixel(x, y));
    }
    return pixels;
}

std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

TEST(PrivateFontTest, AnimationFramesDrawOnlyInThisProcessOnceRegistered) {
    velmora::testing::TempEnvironment environment;
    // Before: no face of that name, so a fallback draws the character.
    const auto fallback = Drawn(0xE100);

    const auto bytes = ReadViewerResource({}, L"RESDATA:200");
    ASSERT_TRUE(bytes);
    CPrivateFont font;
    ASSERT_TRUE(font.Register(*bytes));
    EXPECT_FALSE(font.Register(*bytes)) << "registered once";
    const fs::path folder = environment.runtimeDir() / "velmora/fonts";
    ASSERT_TRUE(fs::exists(folder));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    // After: each frame is its own picture (dots in other places), not a fallback box.
    const auto first = Drawn(0xE100);
    EXPECT_NE(first, fallback);
    EXPECT_NE(first, Drawn(0xE110));
    EXPECT_NE(Drawn(0xE052), Drawn(0xE070));
    EXPECT_NE(first, std::vector<std::uint32_t>(first.size(), first.front())) << "the frame has ink";

    // Other programs do not see it: fontconfig's own listing has no such family.
    EXPECT_EQ(CommandOutput("fc-list QmLoadingFont family"), "");

    font.Remove();
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(CPrivateFont().Register(""));
}

}  // namespace
