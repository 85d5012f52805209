/*
 * Turns a cursor name into a handle, trying the system shapes first, then the cursors already
 * loaded, then the CURSOR resources. A resource goes through DecodeCursorFile, which yields
 * premultiplied pixels for CreateImageCursor. The map of loaded cursors is shared between threads
 * and guarded by the mutex.
 */
#include "platform/soui/cursor_loader.h"

#include <cstdint>

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"

namespace SOUI {

namespace {

LPCWSTR SystemCursor(std::wstring_view name) {
    static const struct {
        const wchar_t* name;
        LPCWSTR id;
    } kCursors[] = {
        {L"arrow", IDC_ARROW},       {L"hand", IDC_HAND},       {L"ibeam", IDC_IBEAM},   {L"wait", IDC_WAIT},
        {L"cross", IDC_CROSS},       {L"sizewe", IDC_SIZEWE},   {L"sizens", IDC_SIZENS}, {L"sizenwse", IDC_SIZENWSE},
        {L"sizenesw", IDC_SIZENESW}, {L"sizeall", IDC_SIZEALL}, {L"no", IDC_NO},         {L"help", IDC_HELP}};
    for (const auto& c : kCursors) {
        if (EqualsNoCase(name, c.name)) return c.id;
    }
    // Null sends Load on to the resources; a system name therefore wins over a resource of the
    // same name.
    return nullptr;
}

// Reads a little-endian number by starting at its last byte: 20 00 in hex gives 32. It checks no
// bounds, so callers must first make sure the bytes are there.
std::uint32_t Read(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

// Checks everything before it writes, so image is unchanged when the answer is false.
bool DecodeCursorFile(const std::string& bytes, velmora::win32::detail::CursorImage* image) {
    // header: reserved, type 2 (cursor), count; then 16-byte entries
    constexpr std::size_t kHeader = 6, kEntry = 16, kInfoHeader = 40;
    if (bytes.size() < kHeader + kEntry || Read(bytes, 0, 2) != 0 || Read(bytes, 2, 2) != 2 || Read(bytes, 4, 2) < 1)
        return false;
    const POINT hot_spot{static_cast<LONG>(Read(bytes, 10, 2)), static_cast<LONG>(Read(bytes, 12, 2))};
    const std::size_t offset = Read(bytes, 18, 4);
    if (offset + kInfoHeader > bytes.size() || Read(bytes, offset, 4) != kInfoHeader) return false;
    const int width = static_cast<int>(Read(bytes, offset + 4, 4));
    // the height counts the picture and its mask
    const int height = static_cast<int>(Read(bytes, offset + 8, 4)) / 2;
    // A stored height of 64 means 32 rows. Negative heights are refused, and the limit of 256
    // keeps the size computed below at no more than 262144 bytes.
    if (width <= 0 || width > 256 || height <= 0 || height > 256 || Read(bytes, offset + 14, 2) != 32 ||
        Read(bytes, offset + 16, 4) != 0)
        return false;
    const std::size_t pixels = offset + kInfoHeader;
    // Covers the colour rows only, as the mask behind them is not read.
    if (pixels + static_cast<std::size_t>(width) * height * 4 > bytes.size()) return false;
    image->width = width;
    image->height = height;
    image->hot_spot = hot_spot;
    image->argb.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // rows bottom up, straight alpha; cursors take premultiplied pixels top down
            const std::uint32_t bgra =
                Read(bytes, pixels + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4, 4);
            const std::uint32_t a = bgra >> 24;
            // Scales by alpha and rounds: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            auto channel = [&](int shift) { return (((bgra >> shift) & 0xFF) * a + 127) / 255; };
            image->argb[static_cast<std::size_t>(y) * width + x] =
                (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
    return true;
}

HCURSOR SCursorLoader::Load(std::wstring_view name) {
    if (name.empty()) return nullptr;
    if (LPCWSTR system = SystemCursor(name)) return LoadCursorW(nullptr, system);
    // Held through the load as well, so two threads asking for the same name cannot both create
    // it.
    std::lock_guard lock(mutex_);
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    HCURSOR cursor = nullptr;
    velmora::win32::detail::CursorImage image;
    if (auto bytes = app_.LoadResource(ResourceId{L"CURSOR", std::wstring(name)});
        bytes && DecodeCursorFile(*bytes, &image))
        cursor = velmora::win32::CreateImageCursor(image.width, image.height, image.hot_spot, image.argb);
    // A failure is stored too, as null, so a bad name is looked up in the resources only once.
    loaded_.emplace(std::wstring(name), cursor);
    return cursor;
}

}  // namespace SOUI
