/*
 * Counts COM entries per thread and lets CoCreateInstance make the file dialogs only while the
 * calling thread's count is above zero. Initialising one thread therefore does nothing for
 * another.
 */
#include "platform/win32/com.h"

#include "platform/win32/file_dialog.h"

namespace {

struct Apartment {
    int entries = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
};
thread_local Apartment g_apartment;

}  // namespace

namespace velmora::win32::detail {

bool ComInitialised() { return g_apartment.entries > 0; }

}  // namespace velmora::win32::detail

HRESULT CoInitializeEx(LPVOID, DWORD model) {
    const DWORD threading = model & COINIT_APARTMENTTHREADED;
    // The model binds only while entries remain; at zero the next call may choose the other one.
    // Only the apartment bit is compared, so other flags never cause a mismatch.
    if (g_apartment.entries > 0 && g_apartment.model != threading) return RPC_E_CHANGED_MODE;
    g_apartment.model = threading;
    return g_apartment.entries++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    // An unmatched call stops at zero, so the next first entry still returns S_OK.
    if (g_apartment.entries > 0) --g_apartment.entries;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return E_INVALIDARG;
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    if (!velmora::win32::detail::ComInitialised()) return CO_E_NOTINITIALIZED;
    if (clsid == CLSID_FileOpenDialog) return velmora::win32::detail::CreateFileDialog(false, riid, object);
    if (clsid == CLSID_FileSaveDialog) return velmora::win32::detail::CreateFileDialog(true, riid, object);
    return REGDB_E_CLASSNOTREG;
}
