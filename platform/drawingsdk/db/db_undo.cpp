// Undo recording. Only changes between blockUndoRecording(true) and (false) are recorded, each
// block as one step: before an object's first change in a step its whole state is copied, an
// append records that undo erases the object, an erase records the flag it changed. The
// records go to the database's undo controller (the host's, or the kernel's own) and carry
// their step's number; the copies themselves stay with the database. A controller within a
// budget drops its oldest records, so undo first gathers a whole step and, when part of it is
// gone, forgets every record instead of undoing half a step. The copies are bounded too, by
// the controller's copy budget: beyond it the oldest steps are forgotten whole.

#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "platform/drawingsdk/db/db_dxf_object_io.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_memory.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUndoControllerRecord, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUndoController, OdRxObject)

namespace {

enum RecordTag : int32_t { kStepStart = 1, kModified = 2, kAppended = 3, kErased = 4 };

struct Record {
    uint64_t step = 0;
    uint64_t snapshot = 0;  // kModified: the copy's number
    OdDbStub* stub = nullptr;
    int32_t erasedBefore = 0;  // kModified, kErased: the erase flag before the change
    int32_t unused = 0;
};

// The kernel's own controller: records in memory, newest last, without a budget.
class MemoryUndoController : public OdDbUndoController {
public:
    void pushData(OdStreamBuf* source, uint32_t length, int32_t tag) override {
        std::vector<uint8_t> bytes(length);
        if (length) source->getBytes(bytes.data(), length);
        records_.push_back({tag, std::move(bytes)});
    }
    bool hasData() const override { return !records_.empty(); }
    int32_t popData(OdStreamBuf* destination) override {
        if (records_.empty()) throw OdError(eEndOfFile, OdString(L"no undo record left"));
        auto rec = std::move(records_.back());
        records_.pop_back();
        if (!rec.second.empty()) destination->putBytes(rec.second.data(), static_cast<uint32_t>(rec.second.size()));
        return rec.first;
    }
    OdRxIteratorPtr newRecordIterator() const override { return {}; }
    void clearData() override { records_.clear(); }

private:
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> records_;
};

// What undo replaced, so that redo can put it back: the object (null when only the erase flag
// changed) and the erase flag.
struct Replaced {
    OdDbStub* stub;
    OdDbObject* object;
    bool erased;
};

}  // namespace

struct OdDbDatabase::UndoStep {
    std::vector<Replaced> replaced;  // in the order undo replaced them
};

// A step whose records the controller may still hold, with the copies kept for it.
struct KeptStep {
    uint64_t number;
    uint64_t bytes = 0;
    std::vector<uint64_t> snapshots;
};

struct OdDbDatabase::UndoState {
    OdDbUndoControllerPtr controller;
    std::unordered_map<uint64_t, OdDbObject*> snapshots;
    std::deque<KeptStep> kept;  // oldest first
    uint64_t keptBytes = 0;
    uint64_t forgottenThrough = 0;  // steps up to this number lost their copies
    uint64_t nextSnapshot = 1;
    uint64_t nextStep = 1;
    uint64_t step = 0;  // the open step's number; 0 until the block's first record
    std::unordered_set<OdDbStub*> touched;
    std::vector<UndoStep> redo;

    ~UndoState() {
        forgetAll();
        dropRedo();
    }
    void push(int32_t tag, const Record& record) {
        OdMemoryStreamPtr s = OdMemoryStream::createNew();
        s->putBytes(&record, sizeof record);
        s->rewind();
        controller->pushData(s.get(), sizeof record, tag);
    }
    uint64_t startStep() {
        uint64_t number = nextStep++;
        push(kStepStart, Record{number});
        kept.push_back(KeptStep{number, 0, {}});
        return number;
    }
    // The open step's number, starting the step with its first record.
    uint64_t openStep() {
        if (step == 0) step = startStep();
        return step;
    }
    bool isForgotten(uint64_t number) const { return number <= forgottenThrough; }
    // Keeps a copy of `bytes` for the newest step, `number`; 0 when that step is forgotten,
    // which it is when the copy does not fit even after every older step went.
    uint64_t keep(uint64_t number, OdDbObject* copy, uint64_t bytes) {
        if (isForgotten(number)) {
            copy->release();
            return 0;
        }
        uint64_t id = nextSnapshot++;
        snapshots.emplace(id, copy);
        kept.back().snapshots.push_back(id);
        kept.back().bytes += bytes;
        keptBytes += bytes;
        while (keptBytes > controller->copyBudget() && !kept.empty()) forgetOldest();
        return isForgotten(number) ? 0 : id;
    }
    void forgetOldest() {
        KeptStep& oldest = kept.front();
        for (uint64_t id : oldest.snapshots) release(id);
        keptBytes -= oldest.bytes;
        forgottenThrough = oldest.number;
        kept.pop_front();
    }
    void release(uint64_t snapshot) {
        auto it = snapshots.find(snapshot);
        if (it == snapshots.end()) return;
        it->second->release();
        snapshots.erase(it);
    }
    // After the newest step was undone: the database took its copies back (any it did not
    // take go now).
    void takeBackNewest() {
        for (uint64_t id : kept.back().snapshots) release(id);
        keptBytes -= kept.back().bytes;
        kept.pop_back();
    }
    void forgetAll() {
        controller->clearData();
        for (auto& [id, obj] : snapshots) obj->release();
        snapshots.clear();
        if (!kept.empty()) forgottenThrough = kept.back().number;
        kept.clear();
        keptBytes = 0;
    }
    void dropRedo() {
        for (auto& step : redo)
            for (const Replaced& r : step.replaced)
                if (r.object) r.object->release();
        redo.clear();
    }
};

void OdDbDatabase::UndoStateDeleter::operator()(UndoState* state) const { delete state; }

namespace {
// The values an object writes: the width of each number, the text of its strings and the
// bytes of its binary chunks. Much of a copy lives outside the database's object memory
// (strings, most lists), and this is what counts it.
class ValueBytesFiler : public OdDbDxfFiler {
public:
    uint64_t bytes = 0;
    OdDb::DwgVersion dwgVersion() const override { return OdDb::kDHL_CURRENT; }
    void wrString(int, std::string_view utf8) override { bytes += sizeof(std::string) + utf8.size(); }
    void wrDouble(int, double) override { bytes += sizeof(double); }
    void wrInt16(int, int16_t) override { bytes += sizeof(int16_t); }
    void wrInt32(int, int32_t) override { bytes += sizeof(int32_t); }
    void wrInt64(int, int64_t) override { bytes += sizeof(int64_t); }
    void wrBool(int, bool) override { bytes += 1; }
    void wrBinaryHex(int, std::string_view hex) override { bytes += hex.size() / 2; }
};

struct Copy {
    OdDbObject* object;
    uint64_t bytes;  // counted generously: lists in object memory count twice
};

// A copy of the object's whole state, and what it takes: the object memory made for it plus
// the values the object writes.
Copy takeCopy(const OdDbObject* object) {
    const std::size_t before = odDbObjectBytesAllocatedByThisThread();
    OdDbObject* copy = object->cloneState();
    const uint64_t objectBytes = odDbObjectBytesAllocatedByThisThread() - before;
    copy->addRef();
    copy->clearModified();
    ValueBytesFiler values;
    odDbDxfOutObject(object, values);
    return {copy, objectBytes + values.bytes};
}

// What keeping an object that is already made takes (counted as if it were copied now).
uint64_t copySize(const OdDbObject* object) {
    Copy copy = takeCopy(object);
    copy.object->release();
    return copy.bytes;
}

// Puts an object in place of the stub's one; the object that was there is returned (with the
// reference the database held).
OdDbObject* swapIn(OdDbStub* stub, OdDbObject* object, bool erased) {
    OdDbObject* old = stub->object;
    if (old) old->setStub(nullptr);
    stub->object = object;
    object->setStub(stub);
    stub->setErased(erased);
    return old;
}

struct PoppedRecord {
    int32_t tag;
    Record record;
};
}  // namespace

OdDbDatabase::UndoState& OdDbDatabase::undoState() {
    if (!undo_) {
        undo_.reset(new UndoState());
        if (services_) undo_->controller = static_cast<OdDbHostAppServices*>(services_)->newUndoController();
        if (!undo_->controller)
            undo_->controller = OdRxObjectImpl<MemoryUndoController, OdDbUndoController>::createObject();
    }
    return *undo_;
}

void OdDbDatabase::startUndoRecord() {
    UndoState& u = undoState();
    u.step = 0;
    u.touched.clear();
}

void OdDbDatabase::blockUndoRecording(bool begin) {
    if (begin) {
        if (undoDepth_++ == 0) startUndoRecord();
    } else if (undoDepth_ > 0 && --undoDepth_ == 0) {
        undoState().step = 0;
    }
}

bool OdDbDatabase::isRecordingUndo() const { return undoDepth_ > 0 && !isUndoRecordingDisabled(); }

void OdDbDatabase::recordModification(OdDbObject* object) {
    if (!isRecordingUndo() || !object->stub()) return;
    UndoState& u = undoState();
    if (!u.touched.insert(object->stub()).second) return;
    u.dropRedo();
    Record r{u.openStep(), 0, object->stub(), object->stub()->erased() ? 1 : 0};
    Copy copy = takeCopy(object);
    r.snapshot = u.keep(r.step, copy.object, copy.bytes);
    u.push(kModified, r);
}

void OdDbDatabase::recordAppend(OdDbObject* object) {
    if (!isRecordingUndo()) return;
    UndoState& u = undoState();
    u.touched.insert(object->stub());
    u.dropRedo();
    u.push(kAppended, Record{u.openStep(), 0, object->stub()});
}

void OdDbDatabase::recordErase(OdDbObject* object) {
    if (!isRecordingUndo() || !object->stub()) return;
    UndoState& u = undoState();
    u.dropRedo();
    u.push(kErased, Record{u.openStep(), 0, object->stub(), object->stub()->erased() ? 1 : 0});
}

// Steps the controller still holds but whose copies were forgotten do not count.
bool OdDbDatabase::hasUndo() const { return undo_ && undo_->controller->hasData() && !undo_->kept.empty(); }
uint64_t OdDbDatabase::undoCopyBytes() const { return undo_ ? undo_->keptBytes : 0; }
bool OdDbDatabase::hasRedo() const { return undo_ && !undo_->redo.empty(); }

void OdDbDatabase::undo() {
    if (!hasUndo()) throw OdError(eNotApplicable, OdString(L"nothing to undo"));
    UndoState& u = undoState();
    // The newest step's records, newest first, down to its start.
    std::vector<PoppedRecord> records;
    bool whole = false;
    OdMemoryStreamPtr buffer = OdMemoryStream::createNew();
    while (u.controller->hasData()) {
        buffer->seek(0, OdDb::kSeekFromStart);
        buffer->truncate();
        PoppedRecord popped{u.controller->popData(buffer.get()), {}};
        if (buffer->length() != sizeof(Record)) break;
        buffer->rewind();
        buffer->getBytes(&popped.record, sizeof(Record));
        if (!records.empty() && popped.record.step != records.front().record.step) break;
        if (popped.tag == kStepStart) {
            whole = true;
            break;
        }
        records.push_back(popped);
    }
    u.step = 0;
    u.touched.clear();
    // The controller dropped the step's beginning to stay within its budget, or its copies
    // were forgotten to stay within theirs.
    const uint64_t number = records.empty() ? 0 : records.front().record.step;
    if (!whole || u.isForgotten(number) || u.kept.empty() || u.kept.back().number != number) {
        u.forgetAll();
        return;
    }

    noteChange();
    restoring_ = true;
    UndoStep step;
    for (const PoppedRecord& p : records) {
        OdDbStub* stub = p.record.stub;
        if (p.tag == kModified) {
            auto it = u.snapshots.find(p.record.snapshot);
            if (it == u.snapshots.end()) continue;
            bool erased = stub->erased();
            OdDbObject* old = swapIn(stub, it->second, p.record.erasedBefore != 0);
            u.snapshots.erase(it);
            if (old) step.replaced.push_back({stub, old, erased});
        } else if (p.tag == kAppended || p.tag == kErased) {
            step.replaced.push_back({stub, nullptr, stub->erased()});
            stub->setErased(p.tag == kAppended || p.record.erasedBefore != 0);
        }
    }
    u.takeBackNewest();
    u.redo.push_back(std::move(step));
    restoring_ = false;
}

void OdDbDatabase::rollbackUndoBlock() {
    // a block records its step's start with its first change, so an unnumbered step is empty
    if (!undo_ || undoDepth_ == 0 || undo_->step == 0) return;
    undo();
    undo_->dropRedo();
}

void OdDbDatabase::redo() {
    if (!hasRedo()) throw OdError(eNotApplicable, OdString(L"nothing to redo"));
    UndoState& u = undoState();
    UndoStep step = std::move(u.redo.back());
    u.redo.pop_back();
    noteChange();
    restoring_ = true;
    // Redone as a step of its own, which undo takes back again.
    uint64_t number = u.startStep();
    for (auto it = step.replaced.rbegin(); it != step.replaced.rend(); ++it) {
        Record r{number, 0, it->stub, it->stub->erased() ? 1 : 0};
        if (it->object) {
            const uint64_t bytes = it->stub->object ? copySize(it->stub->object) : 0;
            OdDbObject* current = swapIn(it->stub, it->object, it->erased);
            if (!current) continue;
            r.snapshot = u.keep(number, current, bytes);
            u.push(kModified, r);
        } else {
            u.push(kErased, r);
            it->stub->setErased(it->erased);
        }
    }
    u.step = 0;
    restoring_ = false;
}
