/*
 * Answers questions about the operating system: its product name from the os-release text, its
 * word size from the processor architecture, and its build number from the version record. The
 * version record is fetched once and kept in a cache shared by all callers under a lock, whereas
 * the product name is read from disk on each call.
 */
#include "foundation/sys_info.h"

#include "foundation/text_conversion.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace {

struct VersionCache {
    std::mutex lock;
    bool valid = false;
    RTL_OSVERSIONINFOEXW record{};
};

VersionCache& Cache() {
    static VersionCache cache;
    return cache;
}

std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One value of an os-release file: unquoted, with its backslash escapes resolved.
std::string UnquoteValue(std::string value) {
    // The length test keeps a lone quote from being taken as both opening and closing. The text "A
    // \"B\"" with its outer quotes becomes A "B".
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    std::string plain;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        plain.push_back(value[i]);
    }
    return plain;
}

}  // namespace

std::wstring CSysInfo::ProductNameFromOsRelease(const std::string& osRelease) {
    std::istringstream lines(osRelease);
    std::string line;
    std::string name;
    while (std::getline(lines, line)) {
        // PRETTY_NAME wins wherever it stands, so a NAME found earlier is only remembered and the
        // search goes on. The prefix must start the line, so VERSION_CODENAME= does not pass for
        // NAME=.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            name = UnquoteValue(line.substr(12));
            break;
        }
        if (line.rfind("NAME=", 0) == 0) name = UnquoteValue(line.substr(5));
    }
    const std::wstring wide = Utf82W(name);
    return wide.empty() ? L"unknown" : wide;
}

std::wstring CSysInfo::GetOsProductName() {
    std::string osRelease = ReadWholeFile("/etc/os-release");
    if (osRelease.empty()) osRelease = ReadWholeFile("/usr/lib/os-release");
    return ProductNameFromOsRelease(osRelease);
}

int CSysInfo::GetOsBits() {
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
        case PROCESSOR_ARCHITECTURE_AMD64:
        case PROCESSOR_ARCHITECTURE_IA64:
        case PROCESSOR_ARCHITECTURE_ARM64: return 64;
        default: return 32;
    }
}

int CSysInfo::GetCurrentBuild() {
    RTL_OSVERSIONINFOEXW record{};
    return GetVersionRecordCopy(record) ? static_cast<int>(record.dwBuildNumber) : 0;
}

bool CSysInfo::GetVersionRecord() {
    VersionCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    if (!cache.valid) {
        RTL_OSVERSIONINFOEXW record{};
        // Only success is remembered; after a failure the next call asks the system again.
        cache.valid = RtlGetVersion(&record) == 0;
        if (cache.valid) cache.record = record;
    }
    return cache.valid;
}

bool CSysInfo::GetVersionRecordCopy(RTL_OSVERSIONINFOEXW& record) {
    record = RTL_OSVERSIONINFOEXW{};
    // GetVersionRecord has released the lock by the time it returns. Calling it with the lock held
    // would deadlock, as std::mutex is not recursive.
    if (!GetVersionRecord()) return false;
    VersionCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    record = cache.record;
    return true;
}

std::wstring GetOsProductName() { return CSysInfo::GetOsProductName(); }
