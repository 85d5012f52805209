// Undo recording. Only changes between blockUndoRecording(true) and (false) are recorded, each
// block as one step: before an object's first change in a step its whole state is copied, an
// append records that undo erases the object, an erase records the flag it changed. The
// records go to the database's undo controller (the host's, or the kernel's own) and carry
// their step's number; the copies themselves stay with the database. A controller within a
// budget drops its oldest records, so undo first gathers a whole step and, when part of it is
// gone, forgets every record instead of undoing half a step.

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/drawingsdk/db/db_host_app_services.h"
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

struct OdDbDatabase::UndoState {
    OdDbUndoControllerPtr controller;
    std::unordered_map<uint64_t, OdDbObject*> snapshots;
    uint64_t nextSnapshot = 1;
    uint64_t nextStep = 1;
    uint64_t step = 0;  // the open step's number; 0 until the block's first record
    std::unordered_set<OdDbStub*> touched;
    std::vector<UndoStep> redo;

    ~UndoState() {
        releaseSnapshots();
        dropRedo();
    }
    void push(int32_t tag, const Record& record) {
        OdMemoryStreamPtr s = OdMemoryStream::createNew();
        s->putBytes(&record, sizeof record);
        s->rewind();
        controller->pushData(s.get(), sizeof record, tag);
    }
    // The open step's number, starting the step with its first record.
    uint64_t openStep() {
        if (step == 0) {
            step = nextStep++;
            push(kStepStart, Record{step});
        }
        return step;
    }
    uint64_t keep(OdDbObject* copy) {
        uint64_t id = nextSnapshot++;
        snapshots.emplace(id, copy);
        return id;
    }
    void releaseSnapshots() {
        for (auto& [id, obj] : snapshots) obj->release();
        snapshots.clear();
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
OdDbObject* takeCopy(const OdDbObject* object) {
    OdDbObject* copy = object->cloneState();
    copy->addRef();
    copy->clearModified();
    return copy;
}

// Puts an object in place of the stub's one; the object that was there is returned (with the
// reference the database held).
OdDbObject* swapIn(OdDbStub* stub, OdDbObject* object, bool erased) {
    OdDbObject* old = stub->object;
    if (old) old->setStub(nullptr);
    stub->object = object;
    object->setStub(stub);
    stub->erased = erased;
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
    Record r{u.openStep(), 0, object->stub(), object->stub()->erased ? 1 : 0};
    r.snapshot = u.keep(takeCopy(object));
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
    u.push(kErased, Record{u.openStep(), 0, object->stub(), object->stub()->erased ? 1 : 0});
}

bool OdDbDatabase::hasUndo() const { return undo_ && undo_->controller->hasData(); }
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
    if (!whole) {
        // The controller dropped the step's beginning to stay within its budget.
        u.controller->clearData();
        u.releaseSnapshots();
        return;
    }

    restoring_ = true;
    UndoStep step;
    for (const PoppedRecord& p : records) {
        OdDbStub* stub = p.record.stub;
        if (p.tag == kModified) {
            auto it = u.snapshots.find(p.record.snapshot);
            if (it == u.snapshots.end()) continue;
            bool erased = stub->erased;
            OdDbObject* old = swapIn(stub, it->second, p.record.erasedBefore != 0);
            u.snapshots.erase(it);
            if (old) step.replaced.push_back({stub, old, erased});
        } else if (p.tag == kAppended || p.tag == kErased) {
            step.replaced.push_back({stub, nullptr, stub->erased});
            stub->erased = p.tag == kAppended || p.record.erasedBefore != 0;
        }
    }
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
    restoring_ = true;
    // Redone as a step of its own, which undo takes back again.
    uint64_t number = u.nextStep++;
    u.push(kStepStart, Record{number});
    for (auto it = step.replaced.rbegin(); it != step.replaced.rend(); ++it) {
        Record r{number, 0, it->stub, it->stub->erased ? 1 : 0};
        if (it->object) {
            OdDbObject* current = swapIn(it->stub, it->object, it->erased);
            if (!current) continue;
            r.snapshot = u.keep(current);
            u.push(kModified, r);
        } else {
            u.push(kErased, r);
            it->stub->erased = it->erased;
        }
    }
    u.step = 0;
    restoring_ = false;
}
