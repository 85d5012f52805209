#pragma once
// The COM byte stream over global memory, as the image code passes pictures held in memory.

#include "platform/win32/global_memory.h"
#include "platform/win32/kernel_types.h"

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070);

// A counted byte stream with a seek position.
class IStream {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* done) = 0;
    virtual HRESULT Write(const void* data, ULONG size, ULONG* done) = 0;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;

protected:
    virtual ~IStream() = default;
};
using LPSTREAM = IStream*;

// A stream that starts with the bytes of the global memory (empty when memory is null) and
// grows as it is written; with deleteOnRelease the block is freed when the last reference goes.
HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream);
