#pragma once
// The host's system services: files through the host's streams, file queries, the message
// table, the system code page and environment variables. The kernel calls them from every
// thread; they keep no state besides the code page.

#include "platform/drawingsdk/rx/rx_system_services.h"

class RxSystemServicesImpl : public OdRxSystemServices {
public:
    RxSystemServicesImpl();
    int systemCodePage() const override { return codePage_; }

private:
    int codePage_;
};

class ExSystemServices : public RxSystemServicesImpl {
public:
    ExSystemServices() = default;
    ~ExSystemServices() override;

    // A read stream (OdRdFileBuf), or the write-buffered stream (OdWrFileBuf) whenever the
    // write bit is set; never empty: failures raise the stream's open errors, and an empty
    // name raises OdError 51.
    OdStreamBufPtr createFile(const OdString& fileName, Oda::FileAccessMode access = Oda::kFileRead,
                              Oda::FileShareMode share = Oda::kShareDenyNo,
                              Oda::FileCreationDisposition disposition = Oda::kOpenExisting) override;
    // True for an existing file (not a folder) that allows the access; "rx:" names go to the
    // kernel's own check.
    bool accessFile(const OdString& fileName, int mode) override;
    // Seconds since 1970 (UTC), or -1 when the file cannot be examined.
    int64_t getFileCTime(const OdString& fileName) override;
    int64_t getFileMTime(const OdString& fileName) override;
    // Bytes, or -1 when nothing matches; a name with wildcards answers its first match.
    int64_t getFileSize(const OdString& fileName) override;
    OdString formatMessage(unsigned int code) override;
    // 0, or 26 when the variable is not set.
    OdResult getEnvVar(const OdString& name, OdString& value) override;
    // 0, or 469; an empty value removes the variable.
    OdResult setEnvVar(const OdString& name, const OdString& value) override;
};

// The system's code page: 936, as on the systems the viewer is made for.
constexpr int kSystemCodePage = 936;
