#pragma once
// The drawing kernel's file streams of this host: the read stream copies an existing file whole
// into memory and serves reads from there (a copy, not a mapping: a file another program cuts
// short while it is read must fail the read, not end the program); the write stream collects small writes in an 8192-byte buffer.
// Both open through the Windows file API, so share modes hold against other processes.

#include <cstdint>
#include <memory>

#include "platform/drawingsdk/db/db_file_copy.h"
#include "platform/drawingsdk/rx/stream_buf.h"
#include "platform/win32/kernel_types.h"

// Access bits beyond read and write.
constexpr uint32_t kFileAccessTemporary = 0x20000000;
constexpr uint32_t kFileAccessDeleteOnClose = 0x10000000;
constexpr uint32_t kFileAccessNoFlush = 0x08000000;

// Share modes: 0x10 deny read and write, 0x20 deny write, 0x30 deny read, 0x40 deny none.
constexpr uint32_t kShareDenyReadWrite = 0x10;
constexpr uint32_t kShareDenyWrite = 0x20;
constexpr uint32_t kShareDenyRead = 0x30;
constexpr uint32_t kShareDenyNone = 0x40;

class OdBaseFileBuf : public OdStreamBuf {
public:
    // Raises OdError 51 for an empty name, OdError_FileNotFound, or OdError_FileException 53
    // (access), 339 (sharing) or 48 (any other failure) with the name and the system's text.
    virtual void open(const OdString& fileName, uint32_t shareMode, uint32_t accessMode, uint32_t disposition);
    // Flushes to disk after writes (unless the access mode says not to) and closes. A failed
    // flush raises OdError_FileException 50 after the file has been closed.
    virtual void close();
    uint32_t getAccessMode() const { return accessMode_; }
    uint32_t getShareMode() const { return shareMode_; }

    OdString fileName() override { return fileName_; }
    bool isEof() override;
    uint64_t tell() override;
    uint64_t length() override;
    uint64_t seek(int64_t offset, OdDb::FilerSeekType from) override;
    uint8_t getByte() override;
    void getBytes(void* buffer, uint32_t count) override;
    void putByte(uint8_t value) override;
    void putBytes(const void* buffer, uint32_t count) override;
    void truncate() override;
    void copyDataTo(OdStreamBuf* destination, uint64_t start = 0, uint64_t end = 0) override;

protected:
    OdBaseFileBuf() = default;
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return handle_; }
    [[noreturn]] void raise(OdResult code) const;

    bool writeFailed_ = false;

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    OdString fileName_;
    uint32_t shareMode_ = 0;
    bool written_ = false;
    uint32_t accessMode_ = 0;
};

class OdRdFileBuf : public OdBaseFileBuf {
public:
    OdRdFileBuf() = default;
    ~OdRdFileBuf() override;
    // Write access raises OdError_FileException 48. An existing file (open existing or open
    // always) is copied whole; an empty one is read directly. A file that changes while it is
    // copied raises OdError (53).
    void open(const OdString& fileName, uint32_t shareMode, uint32_t accessMode, uint32_t disposition) override;
    void close() override;
    bool isInMemory() const { return view_ != nullptr; }

    bool isEof() override;
    uint64_t tell() override;
    uint64_t length() override;
    uint64_t seek(int64_t offset, OdDb::FilerSeekType from) override;
    uint8_t getByte() override;
    void getBytes(void* buffer, uint32_t count) override;
    void putByte(uint8_t value) override;
    void putBytes(const void* buffer, uint32_t count) override;
    void truncate() override;
    // From the copy the position does not change.
    void copyDataTo(OdStreamBuf* destination, uint64_t start = 0, uint64_t end = 0) override;
    // The rest of the copy; null for a file read directly.
    const uint8_t* bytesInMemory(uint64_t& size) override;

private:
    void unmap();

    std::unique_ptr<OdDbFileCopy> copy_;
    const uint8_t* view_ = nullptr;
    uint64_t mappedSize_ = 0;
    uint64_t mappedPosition_ = 0;
};

class OdWrFileBuf : public OdBaseFileBuf {
public:
    static constexpr uint32_t kBufferSize = 8192;

    OdWrFileBuf() = default;
    // Closes; a failure of the last write cannot be reported from here, so writers call close().
    ~OdWrFileBuf() override;
    // Read-only access (exactly the read bit) raises OdError_FileException 48.
    void open(const OdString& fileName, uint32_t shareMode, uint32_t accessMode, uint32_t disposition) override;
    // Writes out the buffer (unless an earlier write of it failed), then closes the file; a
    // failure raises OdError_FileException 50 once the file is closed.
    void close() override;
    uint32_t bufferedCount() const { return buffered_; }

    uint64_t tell() override;
    uint64_t length() override;
    uint64_t seek(int64_t offset, OdDb::FilerSeekType from) override;
    uint8_t getByte() override;
    void getBytes(void* buffer, uint32_t count) override;
    void putByte(uint8_t value) override;
    void putBytes(const void* buffer, uint32_t count) override;
    void copyDataTo(OdStreamBuf* destination, uint64_t start = 0, uint64_t end = 0) override;

private:
    void writeOutBuffer();

    uint8_t buffer_[kBufferSize] = {};
    uint32_t buffered_ = 0;
};
