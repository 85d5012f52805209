#pragma once
// What the running system says about itself.

#include "platform/win32/system_info.h"

#include <string>

class CSysInfo {
public:
    CSysInfo() { Init(); }
    virtual ~CSysInfo() = default;
    virtual void Init() {}

    // The system's product name (the distribution's PRETTY_NAME), or "unknown".
    static std::wstring GetOsProductName();
    static bool Is64BitOs() { return GetOsBits() == 64; }
    // 64 on 64-bit processor architectures, else 32.
    static int GetOsBits();
    static int GetProcessBits() { return static_cast<int>(sizeof(void*) * 8); }
    // The build number of the version record, 0 when it cannot be read.
    static int GetCurrentBuild();
    // Reads the version record once; a failed read is tried again on the next call.
    static bool GetVersionRecord();
    // Zeroes the record, then fills it when the version record can be read.
    static bool GetVersionRecordCopy(RTL_OSVERSIONINFOEXW& record);

    // The product name from the text of an os-release file; "unknown" when it names none.
    static std::wstring ProductNameFromOsRelease(const std::string& osRelease);
};

std::wstring GetOsProductName();
