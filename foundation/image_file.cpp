#include "foundation/image_file.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <string_view>

#include "platform/gdiplus/image_codecs.h"
#include "platform/win32/hglobal_stream.h"

namespace {

std::wstring Lower(std::wstring_view text) {
    std::wstring lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower;
}

}  // namespace

Gdiplus::Bitmap* CreateBitmapFromMemory(const void* bytes, std::size_t length) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, length);
    if (memory == nullptr) return nullptr;
    if (length != 0) {
        std::memcpy(GlobalLock(memory), bytes, length);
        GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return nullptr;
    }
    auto* bitmap = new Gdiplus::Bitmap(stream);
    stream->Release();
    return bitmap;
}

bool SaveImageToFile(Gdiplus::Image* image, const std::wstring& path, unsigned long quality) {
    if (image == nullptr) return false;
    wchar_t mime_type[50];
    if (!GetMimeTypeFromPath(path.c_str(), mime_type, std::size(mime_type))) return false;
    Gdiplus::CLSID encoder{};
    if (GetEncoderClsid(mime_type, &encoder) < 0) return false;
    ULONG value = quality;
    Gdiplus::EncoderParameters params{};
    params.Count = 1;
    params.Parameter[0] = {Gdiplus::EncoderQuality, 1, Gdiplus::EncoderParameterValueTypeLong, &value};
    return image->Save(path.c_str(), &encoder, &params) == Gdiplus::Ok;
}

bool GetMimeTypeFromPath(const wchar_t* path, wchar_t* mime_type, std::size_t length) {
    if (!path || !mime_type) return false;
    const std::wstring_view whole(path);
    const std::wstring_view name =
        whole.substr(whole.find_last_of(L'/') == std::wstring_view::npos ? 0 : whole.find_last_of(L'/') + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring_view::npos || dot + 1 == name.size()) return false;
    const std::wstring extension = Lower(name.substr(dot + 1));
    std::wstring type;
    if (extension == L"jpg" || extension == L"jpeg" || extension == L"jpe") {
        type = L"image/jpeg";
    } else if (extension == L"tif" || extension == L"tiff") {
        type = L"image/tiff";
    } else {
        type = L"image/" + extension;
    }
    if (type.size() + 1 > length) return false;
    std::copy(type.begin(), type.end(), mime_type);
    mime_type[type.size()] = L'\0';
    return true;
}
