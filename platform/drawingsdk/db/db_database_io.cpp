#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/drawingsdk/db/db_dimension_block.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_mapped_input.h"

namespace {

OdDbFileFormat* formatFor(const uint8_t* data, size_t size) {
    for (OdDb::SaveType type : {OdDb::kDxf, OdDb::kDwg})
        if (OdDbFileFormat* f = odDbFileFormat(type); f && f->canRead(data, size)) return f;
    return nullptr;
}

void readBytes(OdDbDatabase& db, const uint8_t* data, size_t size) {
    if (size == 0) throw OdError(eInvalidDrawing, OdString(L"the file is empty"));
    OdDbFileFormat* format = formatFor(data, size);
    if (!format) throw OdError(eInvalidDrawing, OdString(L"the file is neither a DWG nor a DXF drawing"));
    OdDbHostAppServices* services = db.appServices();
    OdDbHostAppProgressMeter* meter = services ? services->newProgressMeter() : nullptr;
    try {
        format->read(db, data, size, meter);
    } catch (...) {
        if (meter) services->releaseProgressMeter(meter);
        throw;
    }
    if (meter) services->releaseProgressMeter(meter);
}

// A file mapped for reading; read() falls back to copying when mapping fails.
class MappedFile {
public:
    explicit MappedFile(const OdString& name) {
        std::string path = name.toUtf8();
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            if (errno == ENOENT) throw OdError_FileNotFound(name);
            throw OdError_FileException(eCantOpenFile, name);
        }
        struct stat st;
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) throw OdError_FileException(eCantOpenFile, name);
        size_ = static_cast<size_t>(st.st_size);
        if (size_ == 0) return;
        // Mapped in one go: a page fault per page costs more than reading it.
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
        if (p == MAP_FAILED) {
            copy_.resize(size_);
            size_t done = 0;
            while (done < size_) {
                ssize_t n = ::read(fd_, copy_.data() + done, size_ - done);
                if (n <= 0) throw OdError_FileException(eFileInternalErr, name);
                done += static_cast<size_t>(n);
            }
            data_ = copy_.data();
        } else {
            map_ = p;
            data_ = static_cast<const uint8_t*>(p);
            ::madvise(p, size_, MADV_SEQUENTIAL);
            registered_.emplace(data_, size_);
        }
    }
    ~MappedFile() {
        registered_.reset();
        if (map_) ::munmap(map_, size_);
        if (fd_ >= 0) ::close(fd_);
    }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    int fd_ = -1;
    void* map_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    std::vector<uint8_t> copy_;
    std::optional<OdDbMappedInput> registered_;
};

}  // namespace

void OdDbDatabase::readFile(OdStreamBuf* stream, bool, const OdString&) {
    if (!stream) throw OdError(eNullObjectPointer);
    // a mapped file is read where it lies: a copy of a large drawing costs as much fresh memory
    uint64_t inMemory = 0;
    if (const uint8_t* data = stream->bytesInMemory(inMemory)) {
        stream->seek(0, OdDb::kSeekFromEnd);
        if (fileName_.isEmpty()) fileName_ = stream->fileName();
        readBytes(*this, data, static_cast<size_t>(inMemory));
        return;
    }
    std::vector<uint8_t> bytes = odReadWholeStream(*stream);
    if (fileName_.isEmpty()) fileName_ = stream->fileName();
    readBytes(*this, bytes.data(), bytes.size());
}

void OdDbDatabase::readFile(const OdString& fileName) {
    if (fileName.isEmpty()) throw OdError(eNoFileName);
    MappedFile file(fileName);
    fileName_ = fileName;
    readBytes(*this, file.data(), file.size());
}

void OdDbDatabase::writeFile(OdStreamBuf* stream, OdDb::SaveType type, OdDb::DwgVersion version, bool,
                             int dxfPrecision) {
    if (!stream) throw OdError(eNullObjectPointer);
    if (version < OdDb::vAC15 || version > OdDb::vAC32 || (version % 2) == 0)
        throw OdError(eUnsupportedVersion, OdString(L"files are written as AC1015 to AC1032"));
    OdDbFileFormat* format = odDbFileFormat(type == OdDb::kDxb ? OdDb::kDxf : type);
    if (!format)
        throw OdError(eNotImplementedYet, type == OdDb::kDwg ? OdString(L"writing DWG files is not available")
                                                             : OdString(L"unknown file type"));
    // Other programs show a dimension by its block only.
    odDbAddMissingDimensionBlocks(*this);
    format->write(*this, *stream, type, version, dxfPrecision);
}
