#pragma once
// The store of one drawing database's undo records: in memory, newest last, within a budget
// of 16 MiB; when a new record does not fit, the oldest ones are dropped. The copies of objects
// the database keeps beside the records have a budget of the same size.

#include <cstdint>
#include <list>
#include <vector>

#include "platform/drawingsdk/db/db_undo_controller.h"

class ExUndoController : public OdDbUndoController {
public:
    static constexpr uint32_t kMaxRecords = 0xFFFFFFFF;
    static constexpr uint32_t kMaxSizeTotal = 0x1000000;
    // Bookkeeping counted for the controller itself and for each record.
    static constexpr uint32_t kControllerOverhead = 48;
    static constexpr uint32_t kRecordOverhead = 40;

    ExUndoController() = default;

    // A record that does not fit even after every older one was dropped is not stored, and the
    // older ones stay dropped.
    void pushData(OdStreamBuf* source, uint32_t length, int32_t tag) override;
    bool hasData() const override { return !records_.empty(); }
    // Raises OdError 46 when there is no record, or the newest is shorter than its tag.
    int32_t popData(OdStreamBuf* destination) override;
    OdRxIteratorPtr newRecordIterator() const override;
    void clearData() override;
    uint64_t copyBudget() const override { return kMaxSizeTotal; }

    uint32_t sizeTotal() const { return sizeTotal_; }
    size_t recordCount() const { return records_.size(); }

private:
    std::vector<uint8_t>* reserve(uint64_t length);

    std::list<std::vector<uint8_t>> records_;
    uint32_t sizeTotal_ = kControllerOverhead;
};
