// Undo recording: before an object's first change in a step its whole state is copied; undo puts
// the copies back (and erases what the step appended), redo puts back what undo replaced. The
// records go to the database's undo controller (the host's, or the kernel's own); the copies
// themselves stay with the database.

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUndoControllerRecord, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUndoController, OdRxObject)

namespace {

enum RecordTag : int32_t { kStepStart = 1, kModified = 2, kAppended = 3 };

struct Record {
    int32_t tag;
    uint64_t snapshot;  // kModified: the copy's number
    OdDbStub* stub;
};

// The kernel's own controller: records in memory, newest last.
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

}  // namespace

struct OdDbDatabase::UndoStep {
    std::vector<std::pair<OdDbStub*, OdDbObject*>> states;  // what undo replaced, for redo
};

struct OdDbDatabase::UndoState {
    OdDbUndoControllerPtr controller;
    std::unordered_map<uint64_t, OdDbObject*> snapshots;
    uint64_t nextSnapshot = 1;
    std::unordered_set<OdDbStub*> touched;
    std::vector<UndoStep> redo;
    bool stepOpen = false;

    ~UndoState() {
        for (auto& [id, obj] : snapshots) obj->release();
        for (auto& step : redo)
            for (auto& [stub, obj] : step.states) obj->release();
    }
    void push(int32_t tag, uint64_t snapshot, OdDbStub* stub) {
        Record r{tag, snapshot, stub};
        OdMemoryStreamPtr s = OdMemoryStream::createNew();
        s->putBytes(&r, sizeof r);
        s->rewind();
        controller->pushData(s.get(), sizeof r, tag);
    }
    void dropRedo() {
        for (auto& step : redo)
            for (auto& [stub, obj] : step.states) obj->release();
        redo.clear();
    }
};

void OdDbDatabase::UndoStateDeleter::operator()(UndoState* state) const { delete state; }

namespace {
OdDbObject* takeCopy(const OdDbObject* object) {
    OdDbObject* copy = object->cloneState();
    copy->addRef();
    return copy;
}

// Puts a copy in place of the stub's object; the object that was there is returned (with the
// reference the database held).
OdDbObject* swapIn(OdDbStub* stub, OdDbObject* copy, bool erased) {
    OdDbObject* old = stub->object;
    if (old) old->setStub(nullptr);
    stub->object = copy;
    copy->setStub(stub);
    stub->erased = erased;
    return old;
}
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
    u.push(kStepStart, 0, nullptr);
    u.touched.clear();
    u.stepOpen = true;
}

void OdDbDatabase::blockUndoRecording(bool begin) {
    if (begin) {
        if (undoDepth_++ == 0) startUndoRecord();
    } else if (undoDepth_ > 0 && --undoDepth_ == 0) {
        undoState().stepOpen = false;
    }
}

void OdDbDatabase::recordModification(OdDbObject* object) {
    if (isUndoRecordingDisabled() || !object->stub()) return;
    UndoState& u = undoState();
    if (!u.stepOpen || undoDepth_ == 0) startUndoRecord();
    if (!u.touched.insert(object->stub()).second) return;
    u.dropRedo();
    OdDbObject* copy = takeCopy(object);
    // The copy carries the erased state the object had before the change.
    uint64_t id = u.nextSnapshot++;
    u.snapshots.emplace(id, copy);
    copy->clearModified();
    // An erased object's copy is put back un-erased; the marker pushed first erases it again.
    if (object->stub()->erased) u.push(kModified, 0, object->stub());
    u.push(kModified, id, object->stub());
    if (undoDepth_ == 0) u.stepOpen = false;
}

void OdDbDatabase::recordAppend(OdDbObject* object) {
    if (isUndoRecordingDisabled()) return;
    UndoState& u = undoState();
    if (!u.stepOpen || undoDepth_ == 0) startUndoRecord();
    u.touched.insert(object->stub());
    u.dropRedo();
    u.push(kAppended, 0, object->stub());
    if (undoDepth_ == 0) u.stepOpen = false;
}

bool OdDbDatabase::hasUndo() const { return undo_ && undo_->controller->hasData(); }
bool OdDbDatabase::hasRedo() const { return undo_ && !undo_->redo.empty(); }

void OdDbDatabase::undo() {
    if (!hasUndo()) throw OdError(eNotApplicable, OdString(L"nothing to undo"));
    UndoState& u = undoState();
    restoring_ = true;
    UndoStep step;
    OdMemoryStreamPtr buffer = OdMemoryStream::createNew();
    // Records of one step, newest first, down to its start.
    while (u.controller->hasData()) {
        buffer->seek(0, OdDb::kSeekFromStart);
        buffer->truncate();
        int32_t tag = u.controller->popData(buffer.get());
        if (tag == kStepStart) break;
        Record r{};
        if (buffer->length() < sizeof r) continue;
        buffer->rewind();
        buffer->getBytes(&r, sizeof r);
        if (tag == kAppended && r.stub && r.stub->object) {
            step.states.emplace_back(r.stub, takeCopy(r.stub->object));
            r.stub->erased = true;
        } else if (tag == kModified && r.snapshot != 0) {
            auto it = u.snapshots.find(r.snapshot);
            if (it == u.snapshots.end() || !r.stub) continue;
            OdDbObject* copy = it->second;
            u.snapshots.erase(it);
            OdDbObject* old = swapIn(r.stub, copy, false);
            if (old) step.states.emplace_back(r.stub, old);
        } else if (tag == kModified && r.snapshot == 0 && r.stub) {
            r.stub->erased = true;
        }
    }
    u.redo.push_back(std::move(step));
    u.touched.clear();
    u.stepOpen = false;
    restoring_ = false;
}

void OdDbDatabase::redo() {
    if (!hasRedo()) throw OdError(eNotApplicable, OdString(L"nothing to redo"));
    UndoState& u = undoState();
    UndoStep step = std::move(u.redo.back());
    u.redo.pop_back();
    restoring_ = true;
    u.push(kStepStart, 0, nullptr);
    // Undo of the redo: the current states go back into the controller as modifications.
    for (auto it = step.states.rbegin(); it != step.states.rend(); ++it) {
        auto [stub, state] = *it;
        if (!stub->object) continue;
        uint64_t id = u.nextSnapshot++;
        u.snapshots.emplace(id, takeCopy(stub->object));
        if (stub->erased) u.push(kModified, 0, stub);
        u.push(kModified, id, stub);
        OdDbObject* old = swapIn(stub, state, false);
        if (old) old->release();
    }
    u.stepOpen = false;
    restoring_ = false;
}
