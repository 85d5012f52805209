#include "foundation/image_file.h"

#include <cstring>
#include <cwctype>

#include "platform/gdiplus/image_codecs.h"
#include "platform/win32/hglobal_stream.h"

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
    auto dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    std::wstring extension = path.substr(dot + 1);
    for (auto& c : extension) c = wchar_t(std::towlower(c));
    if (extension == L"jpg") extension = L"jpeg";
    Gdiplus::CLSID encoder{};
    if (GetEncoderClsid((L"image/" + extension).c_str(), &encoder) < 0) return false;
    ULONG value = quality;
    Gdiplus::EncoderParameters params{};
    params.Count = 1;
    params.Parameter[0] = {Gdiplus::EncoderQuality, 1, Gdiplus::EncoderParameterValueTypeLong, &value};
    return image->Save(path.c_str(), &encoder, &params) == Gdiplus::Ok;
}
