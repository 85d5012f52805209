/*
 * Carries the Win32 module calls over to the dynamic loader: an HMODULE is the handle dlopen
 * returned, so it can go straight to dlsym, dlclose and dlinfo. Loading by bare name depends on
 * the program folder, which is derived from the running executable unless a test has overridden
 * it. Failures are reported through the last error, with null, FALSE or 0 as the result.
 */
#include "platform/win32/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <mutex>
#include <string>

#include "platform/win32/program_folder.h"
#include "platform/win32/wide_text.h"

namespace velmora::win32 {

std::string ProgramPath() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0) return {};
    // readlink adds no terminator and returns the byte count, so the string is cut to that length.
    path.resize(static_cast<std::size_t>(length));
    return path;
}

namespace {
std::mutex g_folder_mutex;
std::string g_folder_override;
}  // namespace

void SetProgramFolderForTesting(const std::string& folder) {
    std::lock_guard lock(g_folder_mutex);
    g_folder_override = folder;
}

std::string ProgramFolder() {
    {
        std::lock_guard lock(g_folder_mutex);
        if (!g_folder_override.empty()) return g_folder_override;
    }
    std::string path = ProgramPath();
    const auto slash = path.find_last_of('/');
    // Keeps at least one character, so a program directly under the root, such as "/app" with its
    // slash at 0, gives "/" and not an empty folder.
    return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
}

}  // namespace velmora::win32

using namespace velmora::win32;

namespace {

bool EndsWithDll(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // of UTF-8 text can be as plain char.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".dll";
}

void* OpenLibrary(const std::string& name) {
    // A name with a slash is a path and is opened as given, with neither the renaming nor the
    // folder search.
    if (name.find('/') != std::string::npos) return ::dlopen(name.c_str(), RTLD_NOW);
    const std::string file = EndsWithDll(name) ? "lib" + name.substr(0, name.size() - 4) + ".so" : name;
    if (void* handle = ::dlopen((ProgramFolder() + "/" + file).c_str(), RTLD_NOW)) return handle;
    return ::dlopen(file.c_str(), RTLD_NOW);
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* handle = OpenLibrary(WideToUtf8(name));
    if (!handle) SetLastError(ERROR_MOD_NOT_FOUND);
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (!module || !name) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol = ::dlsym(module, name);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    if (!module || ::dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name) {
        // Opened once and kept for the life of the process, so repeated calls return the same
        // handle, which GetModuleFileNameW compares against.
        static void* const self = ::dlopen(nullptr, RTLD_NOW);
        return static_cast<HMODULE>(self);
    }
    void* handle = ::dlopen(WideToUtf8(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ::dlclose(handle);  // RTLD_NOLOAD took a reference; the module stays loaded by its owner
    return static_cast<HMODULE>(handle);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size) {
    std::string file;
    if (!module || module == GetModuleHandleW(nullptr)) {
        file = ProgramPath();
    } else {
        link_map* map = nullptr;
        // An empty name counts as not found, through the check on file below.
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) file = map->l_name;
    }
    if (file.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!path || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::wstring wide = Utf8ToWide(file);
    // size counts the terminator. A path of 10 characters fits a buffer of 11 and returns 10; with
    // a buffer of 10 it is cut to 9 and also returns 10, so only the last error tells the two
    // apart.
    if (wide.size() >= size) {
        std::wmemcpy(path, wide.c_str(), size - 1);
        path[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::wmemcpy(path, wide.c_str(), wide.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}
