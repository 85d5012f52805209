/*
 * Keeps undo records as byte blocks, each a four-byte tag, lowest byte first, followed by the
 * data. pushData asks reserve for a block at the end of the list, which may cost the oldest
 * records, and fills it; popData takes the block at the end away again. The running size total
 * covers the blocks and a fixed overhead for each, so adding, dropping and reusing a block must
 * all adjust it.
 */
#include "commands/undo/ex_undo_controller.h"

#include <cstring>

namespace {

// The record must have at least four bytes; the callers check that first.
int32_t tagOf(const std::vector<uint8_t>& record) {
    return static_cast<int32_t>(uint32_t(record[0]) | uint32_t(record[1]) << 8 | uint32_t(record[2]) << 16 |
                                uint32_t(record[3]) << 24);
}

class ExUndoControllerRecord : public OdDbUndoControllerRecord {
public:
    explicit ExUndoControllerRecord(int32_t tag) : tag_(tag) {}
    int32_t tag() const override { return tag_; }

private:
    int32_t tag_;
};

// Walks the controller's own list backwards without copying it, so the controller must outlive the
// iterator and the record it stands on must not be removed.
class ExUndoControllerIterator : public OdRxIterator {
public:
    using List = std::list<std::vector<uint8_t>>;
    explicit ExUndoControllerIterator(const List& records) : at_(records.rbegin()), end_(records.rend()) {}
    bool done() const override { return at_ == end_; }
    bool next() override {
        if (at_ != end_) ++at_;
        return at_ != end_;
    }
    OdRxObjectPtr object() const override {
        if (at_ == end_) throw OdError(eInvalidIndex, OdString(L"no undo record at the end of the list"));
        if (at_->size() < 4) throw OdError_InvalidIndex();
        return OdRxObjectPtr(OdRxObjectImpl<ExUndoControllerRecord>::createObject(tagOf(*at_)).get());
    }

private:
    List::const_reverse_iterator at_, end_;
};

}  // namespace

// Sizes are added in 64 bits: a record near 4 GiB must not wrap round into "fits".
std::vector<uint8_t>* ExUndoController::reserve(uint64_t length) {
    if (records_.size() + 1 <= kMaxRecords && uint64_t(sizeTotal_) + length <= kMaxSizeTotal) {
        records_.emplace_back(length);
        sizeTotal_ += static_cast<uint32_t>(length) + kRecordOverhead;
        return &records_.back();
    }
    // Every older record may go; when even that leaves no room, the store stays empty, so that
    // undo never finds a step with this record missing from its middle.
    while (!records_.empty() &&
           uint64_t(sizeTotal_) - records_.front().size() - kRecordOverhead + length > kMaxSizeTotal) {
        // Runs only while giving up the oldest record alone would not make enough room. Once it
        // would, that record is left in the list for reuse below.
        sizeTotal_ -= static_cast<uint32_t>(records_.front().size()) + kRecordOverhead;
        records_.pop_front();
    }
    if (records_.empty()) return nullptr;
    // The oldest record's bytes are reused for the new one; its overhead stays counted.
    sizeTotal_ -= static_cast<uint32_t>(records_.front().size());
    // Moves the list node from front to back without copying its bytes. What resize leaves of the
    // old content is overwritten by pushData, which fills the tag and the whole length.
    records_.splice(records_.end(), records_, records_.begin());
    records_.back().resize(length);
    sizeTotal_ += length;
    return &records_.back();
}

void ExUndoController::pushData(OdStreamBuf* source, uint32_t length, int32_t tag) {
    // For a length of 0xFFFFFFFF the sum is 0x100000003; in 32 bits it would be 3, too short even
    // for the tag.
    std::vector<uint8_t>* record = reserve(uint64_t(length) + 4);
    if (!record) return;
    const uint32_t t = static_cast<uint32_t>(tag);
    (*record)[0] = uint8_t(t);
    (*record)[1] = uint8_t(t >> 8);
    (*record)[2] = uint8_t(t >> 16);
    (*record)[3] = uint8_t(t >> 24);
    if (length) source->getBytes(record->data() + 4, length);
}

int32_t ExUndoController::popData(OdStreamBuf* destination) {
    if (records_.empty() || records_.back().size() < 4) throw OdError(eEndOfFile);
    const std::vector<uint8_t>& record = records_.back();
    // The data is written before the record is removed, so a stream that throws leaves the store
    // as it was.
    if (record.size() > 4) destination->putBytes(record.data() + 4, static_cast<uint32_t>(record.size() - 4));
    // Read before pop_back, which destroys the block that the reference points to.
    const int32_t tag = tagOf(record);
    sizeTotal_ -= static_cast<uint32_t>(record.size()) + kRecordOverhead;
    records_.pop_back();
    return tag;
}

OdRxIteratorPtr ExUndoController::newRecordIterator() const {
    return OdRxIteratorPtr(OdRxObjectImpl<ExUndoControllerIterator>::createObject(records_).get());
}

void ExUndoController::clearData() {
    records_.clear();
    sizeTotal_ = 0;
}
