#pragma once
// Job objects, as far as they keep children from outliving their owner: with
// JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE, closing the job's handle kills its processes, and so does
// the owner's end, however it ends (a small watchdog process forked from the owner notices the
// owner's end when its socket closes). Jobs are private to the process; a name is accepted and
// not shared.

#include "platform/win32/kernel_types.h"

constexpr DWORD JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE = 0x00002000;

enum JOBOBJECTINFOCLASS {
    JobObjectBasicLimitInformation = 2,
    JobObjectExtendedLimitInformation = 9,
};

struct JOBOBJECT_BASIC_LIMIT_INFORMATION {
    LARGE_INTEGER PerProcessUserTimeLimit{};
    LARGE_INTEGER PerJobUserTimeLimit{};
    DWORD LimitFlags = 0;
    SIZE_T MinimumWorkingSetSize = 0;
    SIZE_T MaximumWorkingSetSize = 0;
    DWORD ActiveProcessLimit = 0;
    ULONG_PTR Affinity = 0;
    DWORD PriorityClass = 0;
    DWORD SchedulingClass = 0;
};

struct IO_COUNTERS {
    ULONGLONG ReadOperationCount = 0;
    ULONGLONG WriteOperationCount = 0;
    ULONGLONG OtherOperationCount = 0;
    ULONGLONG ReadTransferCount = 0;
    ULONGLONG WriteTransferCount = 0;
    ULONGLONG OtherTransferCount = 0;
};

struct JOBOBJECT_EXTENDED_LIMIT_INFORMATION {
    JOBOBJECT_BASIC_LIMIT_INFORMATION BasicLimitInformation;
    IO_COUNTERS IoInfo;
    SIZE_T ProcessMemoryLimit = 0;
    SIZE_T JobMemoryLimit = 0;
    SIZE_T PeakProcessMemoryUsed = 0;
    SIZE_T PeakJobMemoryUsed = 0;
};

HANDLE CreateJobObjectW(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name);
// Only the limit flag JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE has an effect; other limits are
// accepted and ignored.
BOOL SetInformationJobObject(HANDLE job, JOBOBJECTINFOCLASS kind, LPVOID information, DWORD size);
BOOL AssignProcessToJobObject(HANDLE job, HANDLE process);
