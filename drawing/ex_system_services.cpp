#include "drawing/ex_system_services.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "drawing/od_file_buf.h"
#include "drawing/sdk_message_table.h"
#include "platform/win32/system_info.h"

namespace {

constexpr DWORD kFirstEnvBuffer = 4096;

bool statPath(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }

}  // namespace

RxSystemServicesImpl::RxSystemServicesImpl() : codePage_(kSystemCodePage) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

ExSystemServices::~ExSystemServices() { odCleanUpStaticData(); }

OdStreamBufPtr ExSystemServices::createFile(const OdString& fileName, Oda::FileAccessMode access,
                                            Oda::FileShareMode share, Oda::FileCreationDisposition disposition) {
    if (OdStreamBufPtr own = OdRxSystemServices::createFile(fileName, access, share, disposition)) return own;
    if (fileName.isEmpty()) throw OdError(eNoFileName);
    OdSmartPtr<OdBaseFileBuf> stream;
    if (access & Oda::kFileWrite) {
        stream = OdSmartPtr<OdBaseFileBuf>(new OdRxObjectImpl<OdWrFileBuf>(), kOdRxObjAttach);
    } else {
        stream = OdSmartPtr<OdBaseFileBuf>(new OdRxObjectImpl<OdRdFileBuf>(), kOdRxObjAttach);
    }
    stream->open(fileName, share, access, disposition);
    return OdStreamBufPtr(stream.get());
}

bool ExSystemServices::accessFile(const OdString& fileName, int mode) {
    if (fileName.str().starts_with(L"rx:")) return OdRxSystemServices::accessFile(fileName, mode);
    const std::string path = fileName.toUtf8();
    int want = F_OK;
    if (mode & Oda::kFileRead) want |= R_OK;
    if (mode & Oda::kFileWrite) want |= W_OK;
    if (path.empty() || ::access(path.c_str(), want) != 0) return false;
    struct stat st;
    if (!statPath(path, st) || S_ISDIR(st.st_mode)) return false;
    // A file nobody may write is read-only, also for a user whom the system would let write.
    if ((mode & Oda::kFileWrite) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return true;
}

int64_t ExSystemServices::getFileCTime(const OdString& fileName) {
    struct statx stx;
    const std::string path = fileName.toUtf8();
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &stx) != 0) return -1;
    return (stx.stx_mask & STATX_BTIME) ? stx.stx_btime.tv_sec : stx.stx_ctime.tv_sec;
}

int64_t ExSystemServices::getFileMTime(const OdString& fileName) {
    struct stat st;
    return statPath(fileName.toUtf8(), st) ? static_cast<int64_t>(st.st_mtime) : -1;
}

int64_t ExSystemServices::getFileSize(const OdString& fileName) {
    std::string path = fileName.toUtf8();
    if (path.find_first_of("*?") != std::string::npos) {
        glob_t matches{};
        if (::glob(path.c_str(), 0, nullptr, &matches) == 0 && matches.gl_pathc > 0) path = matches.gl_pathv[0];
        ::globfree(&matches);
    }
    struct stat st;
    return statPath(path, st) ? static_cast<int64_t>(st.st_size) : -1;
}

OdString ExSystemServices::formatMessage(unsigned int code) { return SdkMessageText(code); }

OdResult ExSystemServices::getEnvVar(const OdString& name, OdString& value) {
    std::vector<wchar_t> buffer(kFirstEnvBuffer);
    DWORD n = GetEnvironmentVariableW(name.c_str(), buffer.data(), kFirstEnvBuffer);
    if (n == 0) return eKeyNotFound;
    if (n > kFirstEnvBuffer) {
        buffer.resize(n);
        n = GetEnvironmentVariableW(name.c_str(), buffer.data(), n);
        if (n == 0 || n >= buffer.size()) return eKeyNotFound;
    }
    value = OdString(std::wstring(buffer.data(), n));
    return eOk;
}

OdResult ExSystemServices::setEnvVar(const OdString& name, const OdString& value) {
    if (name.isEmpty()) return eCantSetEnvVar;
    return SetEnvironmentVariableW(name.c_str(), value.isEmpty() ? nullptr : value.c_str()) ? eOk : eCantSetEnvVar;
}
