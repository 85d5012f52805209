// A program that loads the crash catcher given on its command line, registers an observer that
// reports each OnCatch on standard output, and then crashes in the way its second argument
// names. With a third argument "observer-crashes" the observer crashes too; with
// "observer-hangs" it never returns.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/partners/tolvane_export.h"

namespace {

bool g_observerCrashes = false;
bool g_observerHangs = false;

class PrintingObserver final : public CDumpCatchObserverBase {
public:
    int OnCatch(EXCEPTION_POINTERS* exception, const char* text) override {
        char line[1024];
        const unsigned code = exception && exception->ExceptionRecord ? exception->ExceptionRecord->ExceptionCode : 0;
        const int size = std::snprintf(line, sizeof line, "caught 0x%08x %s\n", code, text);
        if (size > 0) [[maybe_unused]] auto written = ::write(1, line, static_cast<size_t>(size));
        if (g_observerCrashes) *static_cast<volatile int*>(nullptr) = 1;
        while (g_observerHangs) ::pause();
        return 1;
    }
    void SetUserInfo(const char* version, const char*, const char* machine) override {
        std::printf("user-info %s %s\n", version, machine);
        std::fflush(stdout);
    }
};

// Recurses until the stack is gone; the depth limit is never reached, it only keeps the
// compiler from treating the recursion as endless.
int Recurse(int depth, int limit) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth == limit) return frame[0];
    return Recurse(depth + 1, limit) + frame[0];
}

void CrashBy(const std::string& how) {
    if (how == "segv") *static_cast<volatile int*>(nullptr) = 1;
    if (how == "overflow") std::printf("%d\n", Recurse(0, std::atoi("2000000000")));
    if (how == "abort") std::abort();
    if (how == "fpe") {
        volatile int zero = 0;
        volatile int seven = 7;  // both operands opaque, so a real division runs
        std::printf("%d\n", seven / zero);
    }
    if (how == "ill") __builtin_trap();
    if (how == "bus") {
        char name[] = "/tmp/velmora-bus-XXXXXX";
        const int fd = ::mkstemp(name);
        ::unlink(name);
        auto* page = static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
        std::printf("%d\n", page[0]);  // beyond the end of the empty file
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_observerCrashes = argc > 3 && std::strcmp(argv[3], "observer-crashes") == 0;
    g_observerHangs = argc > 3 && std::strcmp(argv[3], "observer-hangs") == 0;
    void* library = ::dlopen(argv[1], RTLD_NOW);
    if (!library) return 3;
    auto getExport = reinterpret_cast<GetBLLDumpCatchMgrExportInterfaceFn>(::dlsym(library, kTolvaneRootExport));
    if (!getExport) return 4;
    static PrintingObserver observer;
    getExport()->GetDumpCatchMgr()->RegisterObserver(&observer);
    CrashBy(argv[2]);
    return 5;  // the named crash did not happen
}
