#include "foundation/image_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "testing/temp_environment.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ImageFile, SavesByExtensionAndReadsBackFromMemory) {
    velmora::testing::TempEnvironment env;
    Gdiplus::Bitmap picture(30, 20, Gdiplus::PixelFormat24bppRGB);
    picture.SetPixel(3, 4, Gdiplus::Color(10, 200, 30));
    struct Case {
        const char* name;
        std::vector<unsigned char> magic;
    } cases[] = {
        {"a.png", {0x89, 'P', 'N', 'G'}}, {"a.PNG", {0x89, 'P', 'N', 'G'}}, {"a.bmp", {'B', 'M'}},
        {"a.jpg", {0xFF, 0xD8}},          {"a.b.jpeg", {0xFF, 0xD8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = env.tempDir() / c.name;
        ASSERT_TRUE(SaveImageToFile(&picture, path.wstring(), 100));
        auto bytes = ReadBytes(path);
        ASSERT_GE(bytes.size(), c.magic.size());
        EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin()));
        std::unique_ptr<Gdiplus::Bitmap> back(CreateBitmapFromMemory(bytes.data(), bytes.size()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetWidth(), 30u);
        EXPECT_EQ(back->GetHeight(), 20u);
    }
}

TEST(ImageFile, RefusesWhatItCannotSave) {
    velmora::testing::TempEnvironment env;
    Gdiplus::Bitmap picture(4, 4, Gdiplus::PixelFormat24bppRGB);
    EXPECT_FALSE(SaveImageToFile(nullptr, (env.tempDir() / "a.png").wstring(), 100));
    EXPECT_FALSE(SaveImageToFile(&picture, (env.tempDir() / "noextension").wstring(), 100));
    EXPECT_FALSE(SaveImageToFile(&picture, (env.tempDir() / "a.gif").wstring(), 100));
    EXPECT_FALSE(SaveImageToFile(&picture, (env.tempDir() / "missing" / "a.png").wstring(), 100));
    EXPECT_TRUE(fs::is_empty(env.tempDir()));

    const char garbage[] = "garbage";
    std::unique_ptr<Gdiplus::Bitmap> broken(CreateBitmapFromMemory(garbage, sizeof(garbage)));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetLastStatus(), Gdiplus::UnknownImageFormat);
    EXPECT_FALSE(SaveImageToFile(broken.get(), (env.tempDir() / "a.png").wstring(), 100));
}
