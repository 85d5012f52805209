/*
 * Answers file, environment and message queries with POSIX calls and the kernel's own texts, and
 * holds the process-wide pointer to the services the host installed. A host can override the
 * virtual methods and pass its object to odInitialize, after which odSystemServices hands it out
 * until odUninitialize. Console output goes through a second pointer with its own setter.
 */
#include "platform/drawingsdk/rx/rx_system_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string_view>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxSystemServices, OdRxObject)

void odrxShutdownModules();

namespace {
// Atomic, so the pointer can be swapped and read from several threads without a lock. That does
// not keep the object alive: the host must hold it until odUninitialize has returned.
std::atomic<OdRxSystemServices*> g_services{nullptr};
std::atomic<ODPRINTCONSOLEFUNC> g_console{nullptr};

// An empty name fails here without reaching stat, and st is filled only when the result is true.
bool statFile(const OdString& name, struct stat& st) {
    return !name.isEmpty() && ::stat(name.toUtf8().c_str(), &st) == 0;
}
}  // namespace

OdStreamBufPtr OdRxSystemServices::createFile(const OdString&, Oda::FileAccessMode, Oda::FileShareMode,
                                              Oda::FileCreationDisposition) {
    return {};
}

bool OdRxSystemServices::accessFile(const OdString& fileName, int mode) {
    struct stat st;
    // A directory is refused whatever the mode asks for, even if its permissions would allow it.
    if (!statFile(fileName, st) || S_ISDIR(st.st_mode)) return false;
    // F_OK is 0, so a mode with neither bit set asks only whether the file exists; 0xC0000000 sets
    // both bits and asks for R_OK | W_OK.
    int want = F_OK;
    if (mode & Oda::kFileRead) want |= R_OK;
    if (mode & Oda::kFileWrite) want |= W_OK;
    return ::access(fileName.toUtf8().c_str(), want) == 0;
}

int64_t OdRxSystemServices::getFileCTime(const OdString& fileName) {
    struct stat st;
    // On POSIX st_ctime is the time of the last status change (owner, mode, content), not of
    // creation; -1 means the file could not be examined.
    return statFile(fileName, st) ? st.st_ctime : -1;
}

int64_t OdRxSystemServices::getFileMTime(const OdString& fileName) {
    struct stat st;
    return statFile(fileName, st) ? st.st_mtime : -1;
}

int64_t OdRxSystemServices::getFileSize(const OdString& fileName) {
    struct stat st;
    return statFile(fileName, st) ? st.st_size : -1;
}

OdString OdRxSystemServices::formatMessage(unsigned int code) {
    return odResultDefaultText(static_cast<OdResult>(code));
}

OdResult OdRxSystemServices::getEnvVar(const OdString& name, OdString& value) {
    const char* v = std::getenv(name.toUtf8().c_str());
    // On failure value keeps what it held. A variable that is set but empty counts as found and
    // gives eOk.
    if (!v) return eKeyNotFound;
    value = OdString(std::string_view(v));
    return eOk;
}

OdResult OdRxSystemServices::setEnvVar(const OdString& name, const OdString& value) {
    // The final 1 makes setenv replace a value that already exists.
    return ::setenv(name.toUtf8().c_str(), value.toUtf8().c_str(), 1) == 0 ? eOk : eCantSetEnvVar;
}

void odInitialize(OdRxSystemServices* services) { g_services.store(services); }

void odUninitialize() {
    // Modules go first, while odSystemServices() still answers, so their shutdown code can use the
    // services.
    odrxShutdownModules();
    g_services.store(nullptr);
}

OdRxSystemServices* odSystemServices() { return g_services.load(); }

void odCleanUpStaticData() {}

void odSetPrintConsoleFunc(ODPRINTCONSOLEFUNC func) { g_console.store(func); }

void odPrintConsoleString(const wchar_t* format, ...) {
    wchar_t buffer[4096];
    va_list args;
    va_start(args, format);
    int n = std::vswprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), format, args);
    va_end(args);
    // vswprintf reports text that does not fit with a negative number, not with the length needed,
    // so the last place is set to zero to bound the string.
    if (n < 0) buffer[sizeof(buffer) / sizeof(buffer[0]) - 1] = 0;
    // The pointer is loaded once, so the function tested is the one called even if another thread
    // changes it in between.
    if (auto console = g_console.load()) {
        console(buffer);
    } else if (const char* debug = std::getenv("VELMORA_DEBUG"); debug && std::string_view(debug) == "1") {
        std::fputs(odWideToUtf8(buffer).c_str(), stderr);
    }
}
