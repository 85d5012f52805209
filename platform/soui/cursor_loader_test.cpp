/*
 * Checks that a hand-built cursor file decodes into a top-down, premultiplied picture with its hot
 * spot, and that the application finds cursors by name. The bytes are assembled field by field,
 * then altered or shortened for inputs the decoder must refuse. The second test stores the same
 * bytes as a resource and follows the loaded handle back to its picture.
 */
#include "platform/soui/cursor_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/soui/testing/kit_fixture.h"

namespace SOUI {
namespace {

using velmora::win32::detail::CursorImage;

// Appends the low size bytes of value, lowest byte first, as cursor files store numbers:
// Put(bytes, 40, 4) adds 28 00 00 00.
void Put(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 2 × 2 cursor file: rows stored bottom up, straight alpha; the top-left pixel half red.
std::string CursorFile(POINT hot_spot, int bits = 32) {
    std::string bytes;
    Put(bytes, 0, 2), Put(bytes, 2, 2), Put(bytes, 1, 2);
    Put(bytes, 2, 1), Put(bytes, 2, 1), Put(bytes, 0, 2);
    Put(bytes, hot_spot.x, 2), Put(bytes, hot_spot.y, 2), Put(bytes, 40 + 16 + 8, 4), Put(bytes, 22, 4);
    // The header gives height 4 for a picture of 2 rows, because it counts the colour rows and the
    // mask rows together.
    Put(bytes, 40, 4), Put(bytes, 2, 4), Put(bytes, 4, 4), Put(bytes, 1, 2), Put(bytes, bits, 2);
    for (int i = 0; i < 6; ++i) Put(bytes, 0, 4);
    Put(bytes, 0xFF0000FF, 4), Put(bytes, 0x00000000, 4);  // bottom row: blue, transparent
    Put(bytes, 0x80FF0000, 4), Put(bytes, 0xFFFFFFFF, 4);  // top row: half red, white
    Put(bytes, 0, 4), Put(bytes, 0, 4);                    // the mask
    return bytes;
}

TEST(CursorFiles, PicturesComeTopDownPremultipliedWithTheirHotSpot) {
    CursorImage image;
    ASSERT_TRUE(DecodeCursorFile(CursorFile(POINT{1, 0}), &image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hot_spot.x, 1);
    // The file's second row comes first. Half red 0x80FF0000 turns into 0x80800000, since red is
    // scaled by alpha: 255 × 128 / 255 = 128.
    EXPECT_EQ(image.argb, (std::vector<std::uint32_t>{0x80800000, 0xFFFFFFFF, 0xFF0000FF, 0x00000000}));
    // The last case keeps 70 bytes: 22 of directory, 40 of header and 8 of pixels, so it ends
    // after the bottom row.
    const struct {
        const char* what;
        std::string bytes;
    } broken[] = {{"empty", ""},
                  {"an icon file",
                   [] {
                       std::string b = CursorFile(POINT{0, 0});
                       b[2] = 1;
                       return b;
                   }()},
                  {"24-bit picture", CursorFile(POINT{0, 0}, 24)},
                  {"cut short", CursorFile(POINT{0, 0}).substr(0, 70)}};
    for (const auto& b : broken) EXPECT_FALSE(DecodeCursorFile(b.bytes, &image)) << b.what;
}

TEST(CursorFiles, TheKitLoadsSystemShapesAndResourceCursorsOnce) {
    testing::ResourceFiles files;
    files.Add("CURSOR", "grab", CursorFile(POINT{1, 1}));
    files.Add("CURSOR", "broken", "not a cursor");
    testing::KitApp kit(files);
    ASSERT_TRUE(kit.ok);
    EXPECT_EQ(kit.app.LoadCursor(L"arrow"), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(kit.app.LoadCursor(L"SizeWE"), LoadCursorW(nullptr, IDC_SIZEWE));
    const HCURSOR grab = kit.app.LoadCursor(L"grab");
    ASSERT_TRUE(grab);
    // The second load must return the same handle, not a new cursor made from the same file.
    EXPECT_EQ(kit.app.LoadCursor(L"grab"), grab);
    CursorImage image;
    ASSERT_TRUE(velmora::win32::detail::FindCursorImage(grab, &image));
    EXPECT_EQ(image.hot_spot.y, 1);
    // L"Grab" differs from the stored name only in case and must find nothing.
    for (const wchar_t* none : {L"", L"broken", L"missing", L"Grab"}) EXPECT_EQ(kit.app.LoadCursor(none), nullptr);
}

}  // namespace
}  // namespace SOUI
