#include "drawing/od_file_buf.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/drawingsdk/rx/rx_system_services.h"
#include "platform/win32/file_api.h"
#include "platform/win32/format_message.h"

namespace {

constexpr DWORD kUserDefaultLanguage = 0x400;
constexpr DWORD kSystemTextRoom = 65536;

DWORD desiredAccess(uint32_t accessMode) {
    DWORD access = 0;
    if (accessMode & Oda::kFileRead) access |= GENERIC_READ;
    if (accessMode & Oda::kFileWrite) access |= GENERIC_WRITE;
    return access;
}

DWORD flagsAndAttributes(uint32_t accessMode) {
    DWORD flags = 0;
    if (accessMode & Oda::kFileRead) flags |= FILE_FLAG_RANDOM_ACCESS;
    if (accessMode & Oda::kFileWrite) flags |= FILE_ATTRIBUTE_NORMAL;
    if (accessMode & kFileAccessTemporary) flags |= FILE_ATTRIBUTE_TEMPORARY;
    if (accessMode & kFileAccessDeleteOnClose) flags |= FILE_FLAG_DELETE_ON_CLOSE;
    return flags;
}

DWORD shareFlags(uint32_t shareMode, uint32_t accessMode) {
    DWORD share;
    switch (shareMode) {
        case kShareDenyReadWrite: share = 0; break;
        case kShareDenyWrite: share = FILE_SHARE_READ; break;
        case kShareDenyRead: share = FILE_SHARE_WRITE; break;
        default: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    }
    if (accessMode & kFileAccessDeleteOnClose) share |= FILE_SHARE_DELETE;
    return share;
}

DWORD creationDisposition(uint32_t disposition) {
    return disposition >= CREATE_NEW && disposition <= TRUNCATE_EXISTING ? disposition : 0;
}

OdString systemText(DWORD error) {
    std::vector<wchar_t> text(kSystemTextRoom);
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, kUserDefaultLanguage, text.data(),
                             kSystemTextRoom, nullptr);
    std::wstring message(text.data(), n);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
    return OdString(std::move(message));
}

[[noreturn]] void raiseOpenFailure(const OdString& fileName, DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: throw OdError_FileNotFound(fileName);
        case ERROR_ACCESS_DENIED:
            throw OdError_FileException(eFileAccessErr, fileName + OdString(L": ") + systemText(error));
        case ERROR_SHARING_VIOLATION:
            throw OdError_FileException(eFileSharingViolation, fileName + OdString(L": ") + systemText(error));
        default: throw OdError_FileException(eCantOpenFile, fileName + OdString(L": ") + systemText(error));
    }
}

DWORD seekMethod(OdDb::FilerSeekType from) {
    return from == OdDb::kSeekFromCurrent ? FILE_CURRENT : from == OdDb::kSeekFromEnd ? FILE_END : FILE_BEGIN;
}

}  // namespace

// ---- common file operations ----

void OdBaseFileBuf::raise(OdResult code) const { throw OdError_FileException(code, fileName_); }

void OdBaseFileBuf::open(const OdString& fileName, uint32_t shareMode, uint32_t accessMode, uint32_t disposition) {
    close();
    if (fileName.isEmpty()) throw OdError(eNoFileName);
    HANDLE file = CreateFileW(fileName.c_str(), desiredAccess(accessMode), shareFlags(shareMode, accessMode), nullptr,
                              creationDisposition(disposition), flagsAndAttributes(accessMode), nullptr);
    if (file == INVALID_HANDLE_VALUE) raiseOpenFailure(fileName, GetLastError());
    handle_ = file;
    fileName_ = fileName;
    shareMode_ = shareMode;
    accessMode_ = accessMode;
}

void OdBaseFileBuf::close() {
    bool flushFailed = false;
    OdString name = fileName_;
    if (isOpen()) {
        if (written_ && !(accessMode_ & kFileAccessNoFlush)) flushFailed = !FlushFileBuffers(handle_);
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    fileName_.empty();
    shareMode_ = 0;
    accessMode_ = 0;
    written_ = false;
    writeFailed_ = false;
    if (flushFailed) throw OdError_FileException(eFileWriteError, name);
}

uint64_t OdBaseFileBuf::tell() {
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(handle_, zero, &position, FILE_CURRENT)) raise(eFileInternalErr);
    return static_cast<uint64_t>(position.QuadPart);
}

uint64_t OdBaseFileBuf::length() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) raise(eFileInternalErr);
    return static_cast<uint64_t>(size.QuadPart);
}

bool OdBaseFileBuf::isEof() { return OdBaseFileBuf::tell() >= OdBaseFileBuf::length(); }

uint64_t OdBaseFileBuf::seek(int64_t offset, OdDb::FilerSeekType from) {
    LARGE_INTEGER distance{}, position{};
    distance.QuadPart = offset;
    if (!SetFilePointerEx(handle_, distance, &position, seekMethod(from))) raise(eFileInternalErr);
    return static_cast<uint64_t>(position.QuadPart);
}

uint8_t OdBaseFileBuf::getByte() {
    uint8_t value = 0;
    DWORD done = 0;
    if (!ReadFile(handle_, &value, 1, &done, nullptr)) raise(eFileInternalErr);
    if (done == 0) raise(eEndOfFile);
    return value;
}

void OdBaseFileBuf::getBytes(void* buffer, uint32_t count) {
    DWORD done = 0;
    if (!ReadFile(handle_, buffer, count, &done, nullptr)) raise(eFileInternalErr);
    if (done < count) raise(eEndOfFile);
}

void OdBaseFileBuf::putByte(uint8_t value) { OdBaseFileBuf::putBytes(&value, 1); }

void OdBaseFileBuf::putBytes(const void* buffer, uint32_t count) {
    DWORD done = 0;
    if (!WriteFile(handle_, buffer, count, &done, nullptr) || done != count) {
        writeFailed_ = true;
        raise(eFileWriteError);
    }
    written_ = true;
}

void OdBaseFileBuf::truncate() {
    if (!SetEndOfFile(handle_)) raise(eFileInternalErr);
}

void OdBaseFileBuf::copyDataTo(OdStreamBuf* destination, uint64_t start, uint64_t end) {
    if (!destination) throw OdError(eNullObjectPointer);
    if (start == 0 && end == 0) {
        start = OdBaseFileBuf::tell();
        end = OdBaseFileBuf::length();
    }
    if (start >= end) return;
    if (OdBaseFileBuf::tell() != start &&
        OdBaseFileBuf::seek(static_cast<int64_t>(start), OdDb::kSeekFromStart) != start)
        raise(eEndOfFile);
    // Copied in blocks of at most 1 MiB, so a large range never needs one huge allocation.
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(end - start, 1u << 20)));
    for (uint64_t at = start; at < end;) {
        uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(end - at, block.size()));
        OdBaseFileBuf::getBytes(block.data(), chunk);
        destination->putBytes(block.data(), chunk);
        at += chunk;
    }
}

// ---- read stream ----

OdRdFileBuf::~OdRdFileBuf() {
    try {
        close();
    } catch (...) {}
}

void OdRdFileBuf::open(const OdString& fileName, uint32_t shareMode, uint32_t accessMode, uint32_t disposition) {
    if (accessMode & Oda::kFileWrite) throw OdError_FileException(eCantOpenFile, fileName);
    OdBaseFileBuf::open(fileName, shareMode, accessMode, disposition);
    if (disposition != OPEN_EXISTING && disposition != OPEN_ALWAYS) return;
    try {
        copy_ = std::make_unique<OdDbFileCopy>(fileName);
    } catch (...) {
        OdBaseFileBuf::close();
        throw;
    }
    view_ = copy_->data();
    mappedSize_ = view_ ? copy_->size() : 0;
}

void OdRdFileBuf::unmap() {
    copy_.reset();
    view_ = nullptr;
    mappedSize_ = 0;
    mappedPosition_ = 0;
}

void OdRdFileBuf::close() {
    unmap();
    OdBaseFileBuf::close();
}

bool OdRdFileBuf::isEof() { return view_ ? mappedPosition_ >= mappedSize_ : OdBaseFileBuf::isEof(); }

uint64_t OdRdFileBuf::tell() { return view_ ? mappedPosition_ : OdBaseFileBuf::tell(); }

uint64_t OdRdFileBuf::length() { return view_ ? mappedSize_ : OdBaseFileBuf::length(); }

uint64_t OdRdFileBuf::seek(int64_t offset, OdDb::FilerSeekType from) {
    if (!view_) return OdBaseFileBuf::seek(offset, from);
    int64_t base;
    switch (from) {
        case OdDb::kSeekFromStart: base = 0; break;
        case OdDb::kSeekFromCurrent: base = static_cast<int64_t>(mappedPosition_); break;
        case OdDb::kSeekFromEnd: base = static_cast<int64_t>(mappedSize_); break;
        default: return mappedPosition_;
    }
    int64_t target = base + offset;
    if (target < 0) raise(eFileInternalErr);
    mappedPosition_ = static_cast<uint64_t>(target);
    return mappedPosition_;
}

uint8_t OdRdFileBuf::getByte() {
    if (!view_) return OdBaseFileBuf::getByte();
    if (mappedPosition_ >= mappedSize_) raise(eEndOfFile);
    return view_[mappedPosition_++];
}

void OdRdFileBuf::getBytes(void* buffer, uint32_t count) {
    if (!view_) return OdBaseFileBuf::getBytes(buffer, count);
    if (mappedPosition_ > mappedSize_ || mappedSize_ - mappedPosition_ < count) raise(eEndOfFile);
    std::memcpy(buffer, view_ + mappedPosition_, count);
    mappedPosition_ += count;
}

void OdRdFileBuf::putByte(uint8_t value) {
    if (view_) raise(eFileWriteError);
    OdBaseFileBuf::putByte(value);
}

void OdRdFileBuf::putBytes(const void* buffer, uint32_t count) {
    if (view_) raise(eFileWriteError);
    OdBaseFileBuf::putBytes(buffer, count);
}

void OdRdFileBuf::truncate() {
    if (view_) raise(eFileWriteError);
    OdBaseFileBuf::truncate();
}

const uint8_t* OdRdFileBuf::bytesInMemory(uint64_t& size) {
    size = 0;
    if (!view_ || mappedPosition_ >= mappedSize_) return nullptr;
    size = mappedSize_ - mappedPosition_;
    return view_ + mappedPosition_;
}

void OdRdFileBuf::copyDataTo(OdStreamBuf* destination, uint64_t start, uint64_t end) {
    if (!view_) return OdBaseFileBuf::copyDataTo(destination, start, end);
    if (!destination) throw OdError(eNullObjectPointer);
    if (start == 0 && end == 0) {
        start = mappedPosition_;
        end = mappedSize_;
    }
    if (start >= end) return;
    if (end > mappedSize_) raise(eEndOfFile);
    for (uint64_t at = start; at < end;) {
        uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(end - at, 1u << 30));
        destination->putBytes(view_ + at, chunk);
        at += chunk;
    }
}

// ---- write stream ----

OdWrFileBuf::~OdWrFileBuf() {
    try {
        close();
    } catch (...) {}
}

void OdWrFileBuf::open(const OdString& fileName, uint32_t shareMode, uint32_t accessMode, uint32_t disposition) {
    if (accessMode == Oda::kFileRead) throw OdError_FileException(eCantOpenFile, fileName);
    OdBaseFileBuf::open(fileName, shareMode, accessMode, disposition);
}

void OdWrFileBuf::writeOutBuffer() {
    if (buffered_ == 0) return;
    OdBaseFileBuf::putBytes(buffer_, buffered_);
    buffered_ = 0;
}

void OdWrFileBuf::close() {
    // The file is closed whatever happens to the last buffer; the first failure is then raised.
    std::exception_ptr failure;
    if (isOpen() && !writeFailed_) {
        try {
            writeOutBuffer();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    buffered_ = 0;
    try {
        OdBaseFileBuf::close();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

uint64_t OdWrFileBuf::tell() { return OdBaseFileBuf::tell() + buffered_; }

uint64_t OdWrFileBuf::length() { return std::max(OdBaseFileBuf::length(), OdBaseFileBuf::tell() + buffered_); }

uint64_t OdWrFileBuf::seek(int64_t offset, OdDb::FilerSeekType from) {
    writeOutBuffer();
    return OdBaseFileBuf::seek(offset, from);
}

uint8_t OdWrFileBuf::getByte() {
    writeOutBuffer();
    return OdBaseFileBuf::getByte();
}

void OdWrFileBuf::getBytes(void* buffer, uint32_t count) {
    writeOutBuffer();
    OdBaseFileBuf::getBytes(buffer, count);
}

void OdWrFileBuf::putByte(uint8_t value) {
    if (buffered_ == kBufferSize) writeOutBuffer();
    buffer_[buffered_++] = value;
}

void OdWrFileBuf::putBytes(const void* buffer, uint32_t count) {
    if (count > kBufferSize) {
        writeOutBuffer();
        OdBaseFileBuf::putBytes(buffer, count);
        return;
    }
    if (buffered_ + count > kBufferSize) writeOutBuffer();
    if (count == 0) return;
    std::memcpy(buffer_ + buffered_, buffer, count);
    buffered_ += count;
}

void OdWrFileBuf::copyDataTo(OdStreamBuf* destination, uint64_t start, uint64_t end) {
    writeOutBuffer();
    OdBaseFileBuf::copyDataTo(destination, start, end);
}
