#pragma once
// Byte streams the kernel reads drawings from and writes them to.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/rx/rx_object.h"

namespace OdDb {
enum FilerSeekType { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };
}

class OdStreamBuf : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdStreamBuf);
    virtual OdString fileName() { return OdString(); }
    virtual bool isEof() = 0;
    virtual uint64_t tell() = 0;
    virtual uint64_t length() = 0;
    virtual uint64_t seek(int64_t offset, OdDb::FilerSeekType from) = 0;
    virtual uint8_t getByte() = 0;
    virtual void getBytes(void* buffer, uint32_t count) = 0;
    virtual void putByte(uint8_t value) = 0;
    virtual void putBytes(const void* buffer, uint32_t count) = 0;
    virtual void truncate() {}
    virtual void rewind() { seek(0, OdDb::kSeekFromStart); }
    // Writes the bytes from start up to end into the destination and leaves this stream at end;
    // start and end both 0 mean from the current position to the end.
    virtual void copyDataTo(OdStreamBuf* destination, uint64_t start = 0, uint64_t end = 0);
    // The bytes from the current position to the end when the stream keeps them in memory (a
    // file mapped whole), so that a reader takes them where they are instead of copying them;
    // null, with `size` 0, otherwise or when none are left. They stay valid while the stream is
    // open.
    virtual const uint8_t* bytesInMemory(uint64_t& size) {
        size = 0;
        return nullptr;
    }
};
using OdStreamBufPtr = OdSmartPtr<OdStreamBuf>;

// A growable stream in memory; the reader of a drawing and tests use it.
class OdMemoryStream : public OdStreamBuf {
public:
    ODRX_DECLARE_MEMBERS(OdMemoryStream);
    static OdSmartPtr<OdMemoryStream> createNew(uint32_t growBy = 2048);

    bool isEof() override { return pos_ >= data_.size(); }
    uint64_t tell() override { return pos_; }
    uint64_t length() override { return data_.size(); }
    uint64_t seek(int64_t offset, OdDb::FilerSeekType from) override;
    uint8_t getByte() override;
    void getBytes(void* buffer, uint32_t count) override;
    void putByte(uint8_t value) override { putBytes(&value, 1); }
    void putBytes(const void* buffer, uint32_t count) override;
    void truncate() override { data_.resize(pos_); }

    const std::vector<uint8_t>& data() const { return data_; }
    std::vector<uint8_t>& data() { return data_; }

private:
    std::vector<uint8_t> data_;
    uint64_t pos_ = 0;
};
using OdMemoryStreamPtr = OdSmartPtr<OdMemoryStream>;

// Reads a whole stream from its current position into memory.
std::vector<uint8_t> odReadWholeStream(OdStreamBuf& stream);
