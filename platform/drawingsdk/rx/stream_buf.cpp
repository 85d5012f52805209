/*
 * Implements copying between streams, a stream over a byte vector, and reading the rest of a
 * stream at once. The memory stream has one position for reading and writing; it may lie past the
 * end, where reads throw and writes grow the data. The two copying functions use just the virtual
 * interface, so they work with any stream.
 */
#include "platform/drawingsdk/rx/stream_buf.h"

#include <algorithm>
#include <cstring>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdStreamBuf, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdMemoryStream, OdStreamBuf)

void OdStreamBuf::copyDataTo(OdStreamBuf* destination, uint64_t start, uint64_t end) {
    if (!destination) throw OdError(eNullObjectPointer);
    if (start == 0 && end == 0) {
        start = tell();
        end = length();
    }
    // An empty or reversed range copies nothing and leaves the position where it was.
    if (start >= end) return;
    // Seeks only when needed, so a copy from the current position never calls seek.
    if (tell() != start && seek(static_cast<int64_t>(start), OdDb::kSeekFromStart) != start) throw OdError(eEndOfFile);
    // At most 1 MiB is held at a time: a range of 2.5 MiB passes through in blocks of 1, 1 and 0.5
    // MiB.
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(end - start, 1u << 20)));
    for (uint64_t at = start; at < end;) {
        uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(end - at, block.size()));
        getBytes(block.data(), chunk);
        destination->putBytes(block.data(), chunk);
        at += chunk;
    }
}

OdSmartPtr<OdMemoryStream> OdMemoryStream::createNew(uint32_t growBy) {
    auto stream = OdRxObjectImpl<OdMemoryStream>::createObject();
    // growBy only reserves room; the stream starts with length 0.
    stream->data_.reserve(growBy);
    return stream;
}

uint64_t OdMemoryStream::seek(int64_t offset, OdDb::FilerSeekType from) {
    int64_t base = from == OdDb::kSeekFromStart     ? 0
                   : from == OdDb::kSeekFromCurrent ? static_cast<int64_t>(pos_)
                                                    : static_cast<int64_t>(data_.size());
    int64_t target = base + offset;
    // Going past the end is allowed, going before the start is not.
    if (target < 0) throw OdError(eFileInternalErr, OdString(L"seek before the start of a memory stream"));
    pos_ = static_cast<uint64_t>(target);
    return pos_;
}

uint8_t OdMemoryStream::getByte() {
    if (pos_ >= data_.size()) throw OdError(eEndOfFile);
    return data_[pos_++];
}

void OdMemoryStream::getBytes(void* buffer, uint32_t count) {
    // The first test keeps the unsigned subtraction from wrapping when the position is past the
    // end. Too few bytes throw before anything is copied or the position moves.
    if (pos_ > data_.size() || data_.size() - pos_ < count) throw OdError(eEndOfFile);
    std::memcpy(buffer, data_.data() + pos_, count);
    pos_ += count;
}

void OdMemoryStream::putBytes(const void* buffer, uint32_t count) {
    // Grows only when writing past the end, and a gap left by a seek is filled with zeros: with 4
    // bytes, position 6 and 2 to write, the size becomes 8 and bytes 4 and 5 are zero.
    if (pos_ + count > data_.size()) data_.resize(pos_ + count);
    if (count) std::memcpy(data_.data() + pos_, buffer, count);
    pos_ += count;
}

std::vector<uint8_t> odReadWholeStream(OdStreamBuf& stream) {
    uint64_t pos = stream.tell(), len = stream.length();
    std::vector<uint8_t> bytes;
    // Also covers a position past the end, where len - pos would wrap.
    if (len <= pos) return bytes;
    uint64_t remaining = len - pos;
    bytes.resize(remaining);
    uint64_t done = 0;
    while (done < remaining) {
        // getBytes takes a 32-bit count, so longer streams are read in pieces of up to 1 GiB.
        uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(remaining - done, 1u << 30));
        stream.getBytes(bytes.data() + done, chunk);
        done += chunk;
    }
    return bytes;
}
