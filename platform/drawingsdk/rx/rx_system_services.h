#pragma once
// The host's system services, and starting and stopping the kernel with them.

#include <cstdint>

#include "platform/drawingsdk/rx/stream_buf.h"

namespace Oda {
enum FileAccessMode : uint32_t { kFileRead = 0x80000000, kFileWrite = 0x40000000 };
enum FileShareMode : uint32_t { kShareDenyNo = 0x40, kShareDenyReadWrite = 0x10 };
enum FileCreationDisposition : uint32_t {
    kCreateNew = 1,
    kCreateAlways = 2,
    kOpenExisting = 3,
    kOpenAlways = 4,
    kTruncateExisting = 5
};
}  // namespace Oda

class OdRxSystemServices : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdRxSystemServices);

    // The kernel's own answer: no stream (the host opens files itself).
    virtual OdStreamBufPtr createFile(const OdString& fileName, Oda::FileAccessMode access = Oda::kFileRead,
                                      Oda::FileShareMode share = Oda::kShareDenyNo,
                                      Oda::FileCreationDisposition disposition = Oda::kOpenExisting);
    virtual bool accessFile(const OdString& fileName, int mode);
    virtual int64_t getFileCTime(const OdString& fileName);
    virtual int64_t getFileMTime(const OdString& fileName);
    virtual int64_t getFileSize(const OdString& fileName);
    // The text of a result code; the kernel's own texts unless the host has a message table.
    virtual OdString formatMessage(unsigned int code);
    virtual int systemCodePage() const { return 0; }
    virtual OdResult getEnvVar(const OdString& name, OdString& value);
    virtual OdResult setEnvVar(const OdString& name, const OdString& value);
};
using OdRxSystemServicesPtr = OdSmartPtr<OdRxSystemServices>;

// Starts the kernel with the host's services (kept by reference, not counted); a second start
// before odUninitialize just replaces them.
void odInitialize(OdRxSystemServices* services);
void odUninitialize();
// Null before odInitialize and after odUninitialize.
OdRxSystemServices* odSystemServices();
void odCleanUpStaticData();
// Prints through the console function the host installs; without one the text goes where the
// viewer's debug texts go: nowhere unless VELMORA_DEBUG=1, then standard error. Standard output
// belongs to the program. printf-style with wide %ls.
void odPrintConsoleString(const wchar_t* format, ...);
using ODPRINTCONSOLEFUNC = void (*)(const wchar_t*);
void odSetPrintConsoleFunc(ODPRINTCONSOLEFUNC func);
