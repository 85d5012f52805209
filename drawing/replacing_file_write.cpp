#include "drawing/replacing_file_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <random>

#include "drawing/od_file_buf.h"
#include "foundation/native_path.h"
#include "foundation/path_queries.h"
#include "platform/drawingsdk/rx/od_error.h"
#include "platform/drawingsdk/rx/rx_system_services.h"

namespace {

// Writing through a symbolic link replaces the file it points to, not the link.
std::string ResolveLink(const std::string& native) {
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return native;
    char resolved[PATH_MAX];
    return realpath(native.c_str(), resolved) ? std::string(resolved) : native;
}

std::string TemporaryNextTo(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    std::random_device random;
    const unsigned long long tag = (static_cast<unsigned long long>(random()) << 32) | random();
    // A short prefix of the name keeps the temporary name within the file-name limit.
    return folder + "." + name.substr(0, 64) + ".tmp" + std::to_string(tag);
}

}  // namespace

void WriteFileReplacing(const std::wstring& path, const std::function<void(OdStreamBuf& stream)>& write) {
    const OdString name(path);
    const std::string native = NativePath(path);
    if (native.empty()) throw OdError(eNoFileName);
    const std::string target = ResolveLink(native);
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throw OdError_FileException(eCantOpenFile, name);
    // A rename would replace even a file its owner made read-only.
    if (exists && IsReadOnly(WidePath(target))) throw OdError_FileException(eFileAccessErr, name);

    const std::string temporary = TemporaryNextTo(target);
    try {
        OdStreamBufPtr stream = odSystemServices()->createFile(OdString(WidePath(temporary)),
                                                               Oda::FileAccessMode(Oda::kFileRead | Oda::kFileWrite),
                                                               Oda::kShareDenyReadWrite, Oda::kCreateNew);
        write(*stream);
        // Closing writes out the last buffer and flushes; its failure is the write's failure.
        if (auto* file = dynamic_cast<OdBaseFileBuf*>(stream.get())) file->close();
        stream.release();
        if (exists) chmod(temporary.c_str(), existing.st_mode & 07777);
        if (rename(temporary.c_str(), target.c_str()) != 0) throw OdError_FileException(eFileWriteError, name);
    } catch (...) {
        unlink(temporary.c_str());
        throw;
    }
}
