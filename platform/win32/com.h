#pragma once
// The component-object core the program calls: counted interfaces found by identifier, the
// apartment a UI thread enters, and the classes CoCreateInstance can make (only the ones this
// stand-in provides, all in-process).

#include <type_traits>

#include "platform/win32/kernel_types.h"
#include "platform/win32/shell_folders.h"

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
constexpr bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }
constexpr bool IsEqualIID(const IID& a, const IID& b) { return a == b; }

constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_ALL = 0x17;
constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

class IUnknown {
public:
    static constexpr IID kIid{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
inline constexpr IID IID_IUnknown = IUnknown::kIid;

// The interface identifier and the out-pointer of a QueryInterface-style call, from the
// pointer's type.
#define IID_PPV_ARGS(pp) std::remove_pointer_t<std::remove_pointer_t<decltype(pp)>>::kIid, reinterpret_cast<void**>(pp)

// Enters the thread into the apartment: S_OK the first time, S_FALSE again for each further
// call, RPC_E_CHANGED_MODE for the other threading model. Each success is paired with
// CoUninitialize.
HRESULT CoInitializeEx(LPVOID reserved, DWORD model);
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
// CO_E_NOTINITIALIZED on a thread outside the apartment, REGDB_E_CLASSNOTREG for a class this
// stand-in does not provide.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object);

namespace velmora::win32::detail {

// The thread's apartment count, for the classes that need one.
bool ComInitialised();

}  // namespace velmora::win32::detail
