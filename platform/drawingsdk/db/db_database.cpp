/*
 * Stores a drawing's objects behind ids that point at stubs, and answers questions about its
 * tables, layouts and current settings. addOdDbObject ties an object to a stub, which is filed by
 * handle in handles_ and by order of adding in order_; readers can hand in room for both
 * beforehand. repairAfterRead then supplies what a usable drawing needs, for a new default drawing
 * as for one just read, and its steps rely on those before them. Current layer, styles and
 * linetype are kept as names in header_ and looked up in the tables at the time of the call. The
 * registry at the end holds one file format per save type.
 */
#include "platform/drawingsdk/db/db_database.h"

#include <algorithm>
#include <new>

#include "platform/drawingsdk/db/db_aligned_mapping.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_memory.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbDatabase, OdRxObject)

namespace {

// Gives a null pointer both when nothing opens and when the object is of another class, so one
// test by the caller covers both. The isKindOf check is what makes the static_cast valid.
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id) {
    OdDbObjectPtr obj = id.openObject();
    return obj && obj->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(obj.get())) : OdSmartPtr<T>();
}

}  // namespace

OdSmartPtr<OdDbDatabase> OdDbDatabase::create(OdDbHostAppServices* services, bool defaultContent,
                                              OdDb::MeasurementValue measurement) {
    OdSmartPtr<OdDbDatabase> db(new OdDbDatabase());
    db->services_ = services;
    // Without default content the database has no tables or root dictionary yet; a reader fills it
    // and then calls repairAfterRead itself.
    if (defaultContent) {
        db->header_.setString("$ACADVER", odDbVersionName(OdDb::kDHL_CURRENT));
        db->header_.setDefault("$DWGCODEPAGE");
        db->header_.setInt("$MEASUREMENT", measurement);
        db->header_.setInt("$INSUNITS", measurement == OdDb::kMetric ? 4 : 1);
        db->header_.setDefault("$TILEMODE");
        db->header_.setDefault("$LTSCALE");
        db->header_.setDouble("$TEXTSIZE", measurement == OdDb::kMetric ? 2.5 : 0.2);
        db->repairAfterRead();
    }
    return db;
}

// An object that someone else still references outlives the database, so it is cut off from its
// stub first. Both links are cleared before release(), which may destroy the object. The stub
// blocks go last because the loop still reads them; ids of this database must not be used
// afterwards.
OdDbDatabase::~OdDbDatabase() {
    for (OdDbStub* stub : order_) {
        if (OdDbObject* obj = stub->object) {
            stub->object = nullptr;
            obj->setStub(nullptr);
            obj->release();  // the database's own reference
        }
    }
    for (const StubBlock& b : stubBlocks_) dropStubs(b);
}

void OdDbDatabase::release() {
    // The count starts at 0, so a release() without an addRef() before it also deletes the
    // database.
    if (--refs_ <= 0) delete this;
}

// Stubs live in blocks, so that ids stay valid for the database's life: blocks that double in
// size up to 2 MB (a large page), and those of the exact counts readers reserve.
void OdDbDatabase::addStubBlock(size_t capacity) {
    // The memory is raw: allocStub constructs the stubs one by one. It only looks at the last
    // block, so room left in the block before is given up.
    stubBlocks_.push_back({static_cast<OdDbStub*>(odDbAllocLarge(capacity * sizeof(OdDbStub))), capacity});
    stubsInLastBlock_ = 0;
}

OdDbStub* OdDbDatabase::allocStub() {
    // stubsInLastBlock_ counts the stubs handed out from stubBlocks_.back() only. Whatever appends
    // a block must set it to 0.
    if (stubBlocks_.empty() || stubsInLastBlock_ == stubBlocks_.back().capacity) {
        constexpr size_t kMostPerBlock = kOdDbHugePage / sizeof(OdDbStub);
        // The sizes run 256, 512, 1024 and so on until kMostPerBlock caps them. The exponent
        // counts the blocks readers brought too: after two of those the next block here has room
        // for 1024, unless the cap is lower. Limiting it to 16 keeps the shift in range however
        // many blocks there are.
        addStubBlock(std::min(size_t(256) << std::min<size_t>(stubBlocks_.size(), 16), kMostPerBlock));
    }
    // A block from makeStubs holds constructed stubs already; they are constructed again here, as
    // raw and ready blocks are not told apart. The owner is set only now, since makeStubs knows no
    // database.
    OdDbStub* stub = new (&stubBlocks_.back().stubs[stubsInLastBlock_++]) OdDbStub();
    stub->setDatabase(this);
    return stub;
}

OdDbDatabase::StubBlock OdDbDatabase::makeStubs(size_t count) {
    auto* stubs = static_cast<OdDbStub*>(odDbAllocLarge(count * sizeof(OdDbStub)));
    // Writing each stub is what brings the pages in on the calling thread. No member is touched,
    // so this needs no database.
    for (size_t i = 0; i < count; ++i) new (&stubs[i]) OdDbStub();
    return {stubs, count};
}

// Frees the memory without running stub destructors, so a stub must not own anything that needs
// one.
void OdDbDatabase::dropStubs(StubBlock block) noexcept { odDbFreeLarge(block.stubs, block.capacity * sizeof(OdDbStub)); }

// Takes ownership of the block in every case: if the list cannot grow, the block is freed before
// the exception goes on, and the caller must not drop it again.
void OdDbDatabase::useStubs(StubBlock block) {
    // An empty block changes nothing, so the current last block and its count stay in use.
    if (!block.stubs) return;
    try {
        stubBlocks_.push_back(block);
    } catch (...) {
        dropStubs(block);
        throw;
    }
    stubsInLastBlock_ = 0;
}

// With 3 objects so far and room for 1000, the 3 are copied over and 997 places remain. The old
// list is freed when the parameter goes out of scope.
void OdDbDatabase::useObjectRoom(ObjectOrder room) {
    if (room.capacity() <= order_.size()) return;
    // The capacity was checked to exceed the size, so this does not reallocate and the prepared
    // pages are kept.
    room.assign(order_.begin(), order_.end());
    order_.swap(room);
}

// The stub has a handle but no object yet and is not in order_. addOdDbObject completes it, at
// once or when the object for a handle referenced earlier arrives.
OdDbStub* OdDbDatabase::newStub(OdDbHandle handle) {
    OdDbStub* stub = allocStub();
    stub->handle = handle;
    handles_.insert(handle.value(), stub);
    return stub;
}

// The count is in addition to what is there. For an exact count of 100 with 12 stubs free in the
// last block, a new block of 100 is made; with 100 or more free, that block is kept.
void OdDbDatabase::reserveObjects(size_t count, bool exact) {
    handles_.reserve(handles_.size() + count);
    order_.reserve(order_.size() + count);
    // A block's room left over holds pages for nothing: an exact count gets a block of its size.
    if (exact && (stubBlocks_.empty() || stubBlocks_.back().capacity - stubsInLastBlock_ < count)) addStubBlock(count);
}

OdDbObjectId OdDbDatabase::addOdDbObject(OdDbObject* object, const OdDbObjectId& ownerId, OdDbHandle handle) {
    if (!object) throw OdError(eNullObjectPointer);
    // An object belongs to one database at most, and its stub is the mark of that.
    if (object->stub()) throw OdError(eInvalidInput, OdString(L"the object is in a database already"));
    noteChange();
    OdDbStub* stub;
    // A deferred object gets a working id at once, but it cannot be found by handle until
    // deferNewHandles(false). This path leaves the seed alone and records no append for undo.
    // Objects that bring their own handle take the normal path even while deferring.
    if (handle.isNull() && deferHandles_) {
        stub = allocStub();
        pendingHandles_.push_back(stub);
        stub->object = object;
        object->setStub(stub);
        object->addRef();
        if (!ownerId.isNull()) object->setOwnerId(ownerId);
        order_.push_back(stub);
        ++objects_;
        return OdDbObjectId(stub);
    }
    if (handle.isNull()) {
        // The search passes over handles that are merely referenced as well, since their stubs are
        // in the map. With the seed at 0x10 and both 0x10 and 0x11 present, the object gets 0x12
        // and the seed becomes 0x13.
        handle = handseed_;
        while (handles_.contains(handle.value())) handle = OdDbHandle(handle.value() + 1);
    }
    // A stub without an object was made by getOdDbObjectId for a forward reference. Reusing it
    // makes the ids given out earlier lead to this object.
    stub = handles_.find(handle.value());
    if (stub) {
        if (stub->object)
            throw OdError(eDuplicateHandle,
                          OdString(L"handle ") + OdString(handle.ascii()) + OdString(L" is used twice"));
    } else {
        stub = newStub(handle);
    }
    stub->object = object;
    object->setStub(stub);
    // The database's own reference, given back in the destructor.
    object->addRef();
    if (!ownerId.isNull()) object->setOwnerId(ownerId);
    order_.push_back(stub);
    ++objects_;
    // Keeps the seed above the handles added: with the seed at 0x20, handle 0x50 moves it to 0x51,
    // while 0x15 leaves it as it is.
    if (handle.value() >= handseed_.value()) handseed_ = OdDbHandle(handle.value() + 1);
    recordAppend(object);
    return OdDbObjectId(stub);
}

void OdDbDatabase::deferNewHandles(bool defer) {
    deferHandles_ = defer;
    if (defer) return;
    // Handles are given in the order the objects were added. The stubs themselves stay in place,
    // so ids taken while handles were deferred remain good.
    for (OdDbStub* stub : pendingHandles_) {
        OdDbHandle handle = handseed_;
        while (handles_.contains(handle.value())) handle = OdDbHandle(handle.value() + 1);
        stub->handle = handle;
        handles_.insert(handle.value(), stub);
        handseed_ = OdDbHandle(handle.value() + 1);
    }
    pendingHandles_.clear();
}

OdDbObjectId OdDbDatabase::getOdDbObjectId(OdDbHandle handle, bool createIfNotFound) {
    // Handle 0 means no object, so it never gets a stub, even with createIfNotFound.
    if (handle.isNull()) return {};
    // The id found may not have an object yet, if the handle has only been referenced so far.
    if (OdDbStub* stub = handles_.find(handle.value())) return OdDbObjectId(stub);
    if (!createIfNotFound) return {};
    return OdDbObjectId(newStub(handle));
}

// The visitor must not add objects: that can reallocate order_ under the loop.
void OdDbDatabase::forEachObject(const std::function<void(const OdDbObjectId&)>& visit) const {
    for (OdDbStub* stub : order_)
        if (stub->object) visit(OdDbObjectId(stub));
}

// Null and repeated reactors are ignored, so each is told once per change. The list does not own
// them; a reactor must be removed before it is destroyed.
void OdDbDatabase::addGraphicsReactor(OdDbGraphicsReactor* reactor) {
    if (reactor && std::find(graphicsReactors_.begin(), graphicsReactors_.end(), reactor) == graphicsReactors_.end())
        graphicsReactors_.push_back(reactor);
}

void OdDbDatabase::removeGraphicsReactor(OdDbGraphicsReactor* reactor) { std::erase(graphicsReactors_, reactor); }

void OdDbDatabase::notifyHighlight(const std::vector<OdDbHandle>& path, bool on) const {
    // A reactor must not add or remove reactors from this call, as the loop runs over the list
    // itself.
    for (OdDbGraphicsReactor* reactor : graphicsReactors_) reactor->highlightChanged(path, on);
}

OdRxObject* OdDbDatabase::viewOfViewport(const OdDbObjectId& viewport) const {
    // Goes from the newest reactor to the oldest and moves on when one does not show the viewport.
    for (auto reactor = graphicsReactors_.rbegin(); reactor != graphicsReactors_.rend(); ++reactor)
        if (OdRxObject* view = (*reactor)->viewOf(viewport)) return view;
    return nullptr;
}

// The table must be in the database already, as its id is what gets stored. A later table of the
// same class replaces the earlier one, and an object of any other class is ignored.
void OdDbDatabase::registerSymbolTable(OdDbObject* table) {
    const OdDbObjectId id = table->objectId();
    if (table->isKindOf(OdDbBlockTable::desc()))
        blockTable_ = id;
    else if (table->isKindOf(OdDbLayerTable::desc()))
        layerTable_ = id;
    else if (table->isKindOf(OdDbLinetypeTable::desc()))
        linetypeTable_ = id;
    else if (table->isKindOf(OdDbTextStyleTable::desc()))
        textStyleTable_ = id;
    else if (table->isKindOf(OdDbDimStyleTable::desc()))
        dimStyleTable_ = id;
    else if (table->isKindOf(OdDbViewportTable::desc()))
        viewportTable_ = id;
    else if (table->isKindOf(OdDbViewTable::desc()))
        viewTable_ = id;
    else if (table->isKindOf(OdDbUCSTable::desc()))
        ucsTable_ = id;
    else if (table->isKindOf(OdDbRegAppTable::desc()))
        regAppTable_ = id;
}

namespace {

// Returns the record of that name or makes one of the class the table holds. init runs only for a
// new record, before it joins the table, so existing records are not altered. The table must
// exist, which is why repairAfterRead calls createMissingTables first.
OdDbObjectId ensureRecord(const OdDbObjectId& tableId, const wchar_t* name,
                          const std::function<void(OdDbSymbolTableRecord*)>& init = {}) {
    OdSmartPtr<OdDbSymbolTable> table = openAs<OdDbSymbolTable>(tableId);
    OdDbObjectId id = table->getAt(name, true);
    if (!id.isNull()) return id;
    OdSmartPtr<OdDbSymbolTableRecord> rec = OdSmartPtr<OdDbSymbolTableRecord>(table->recordClass()->create());
    rec->setName(name);
    if (init) init(rec.get());
    return table->add(rec.get());
}

OdDbObjectId ensureDictionary(const OdDbObjectId& parentId, const wchar_t* name) {
    OdSmartPtr<OdDbDictionary> parent = openAs<OdDbDictionary>(parentId);
    if (!parent) return {};
    OdDbObjectId id = parent->getAt(name);
    // An entry of that name that is not a dictionary does not count; a new dictionary is set under
    // the name instead.
    if (!id.isNull() && openAs<OdDbDictionary>(id)) return id;
    OdSmartPtr<OdDbDictionary> dict = OdDbDictionary::createObject();
    return parent->setAt(name, dict.get());
}

}  // namespace

void OdDbDatabase::createMissingTables() {
    struct TableSlot {
        OdDbObjectId* id;
        OdRxClass* cls;
    } tables[] = {{&blockTable_, OdDbBlockTable::desc()},       {&layerTable_, OdDbLayerTable::desc()},
                  {&linetypeTable_, OdDbLinetypeTable::desc()}, {&textStyleTable_, OdDbTextStyleTable::desc()},
                  {&dimStyleTable_, OdDbDimStyleTable::desc()}, {&viewportTable_, OdDbViewportTable::desc()},
                  {&viewTable_, OdDbViewTable::desc()},         {&ucsTable_, OdDbUCSTable::desc()},
                  {&regAppTable_, OdDbRegAppTable::desc()}};
    for (auto& t : tables) {
        // Tables already present are skipped, so readers can call this early and repairAfterRead
        // can call it again.
        if (!t.id->isNull() && t.id->isValid()) continue;
        OdDbObjectPtr table = OdDbObjectPtr(t.cls->create());
        *t.id = addOdDbObject(table.get());
    }
}

void OdDbDatabase::repairAfterRead() {
    // The repairs are not steps a user could undo. The former value is put back at the end, so a
    // caller that had turned recording off finds it still off.
    bool wasDisabled = undoDisabled_;
    undoDisabled_ = true;
    createMissingTables();
    // Covers a root id that is null as well as one that leads to something other than a
    // dictionary.
    if (!openAs<OdDbDictionary>(rootDictionary_)) {
        OdSmartPtr<OdDbDictionary> root = OdDbDictionary::createObject();
        rootDictionary_ = addOdDbObject(root.get());
    }
    ensureDictionary(rootDictionary_, L"ACAD_GROUP");
    OdDbObjectId layoutDict = ensureDictionary(rootDictionary_, L"ACAD_LAYOUT");

    ensureRecord(layerTable_, L"0");
    ensureRecord(linetypeTable_, L"ByBlock");
    ensureRecord(linetypeTable_, L"ByLayer");
    ensureRecord(linetypeTable_, L"Continuous");
    ensureRecord(textStyleTable_, L"Standard");
    // Only where the current dimension style is missing: a drawing whose styles are others keeps
    // them alone, and its saves hold no record it did not.
    if (getDIMSTYLE().isNull()) ensureRecord(dimStyleTable_, L"Standard");
    ensureRecord(regAppTable_, L"ACAD");
    // A drawing saved without its current viewport opens on the whole of its model space, not
    // on a made-up view of the origin that may show none of it.
    ensureRecord(viewportTable_, L"*Active", [this](OdDbSymbolTableRecord* record) {
        // "*Model_Space" is ensured further down, so it may not exist here yet. Extents that are
        // not valid leave the new record with the view it was made with.
        const OdGeExtents3d extents = modelSpaceExtents();
        if (!extents.isValidExtents()) return;
        auto* viewport = static_cast<OdDbViewportTableRecord*>(record);
        const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
        viewport->setCenterPoint({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2});
        const double width = hi.x - lo.x, height = hi.y - lo.y;
        // A drawing with no width or no height borrows the other side, so neither view size
        // becomes 0: 0 by 50 gives a view of 51 by 51, while 100 by 40 gives 102 by 40.8. For a
        // single point only the center is set.
        const double side = std::max(width, height);
        const double margin = 1.02;  // as a zoom to the extents leaves
        if (side > 0)
            viewport->setViewSize((width > 0 ? width : side) * margin, (height > 0 ? height : side) * margin);
    });
    ensureRecord(blockTable_, L"*Model_Space");
    ensureRecord(blockTable_, L"*Paper_Space");

    // Every layout block gets a layout and every block its BLOCK/ENDBLK.
    OdSmartPtr<OdDbDictionary> layouts = openAs<OdDbDictionary>(layoutDict);
    OdSmartPtr<OdDbBlockTable> blocks = openAs<OdDbBlockTable>(blockTable_);
    // One past the highest tab order in use, and at least 1: with tabs 0, 1 and 2 the next new
    // sheet is "Layout3" on tab 3.
    int nextTab = 1;
    for (const auto& e : layouts->entries())
        if (auto l = openAs<OdDbLayout>(e.id)) nextTab = std::max(nextTab, l->getTabOrder() + 1);
    // Runs over a copy of the ids, so that objects added in the loop cannot disturb the iteration.
    for (const OdDbObjectId& id : std::vector<OdDbObjectId>(blocks->recordIds())) {
        OdSmartPtr<OdDbBlockTableRecord> btr = openAs<OdDbBlockTableRecord>(id);
        if (!btr) continue;
        btr->ensureBlockBeginEnd();
        if (!btr->isLayout()) continue;
        OdSmartPtr<OdDbLayout> layout = openAs<OdDbLayout>(btr->getLayoutId());
        // The link must hold in both directions; a layout that names another block does not count
        // as this block's.
        if (layout && layout->getBlockTableRecordId() == id) continue;
        // Find a layout that points at this block, else make one.
        OdDbObjectId found;
        for (const auto& e : layouts->entries())
            if (auto l = openAs<OdDbLayout>(e.id); l && l->getBlockTableRecordId() == id) found = e.id;
        if (found.isNull()) {
            OdSmartPtr<OdDbLayout> made = OdDbLayout::createObject();
            bool model = btr->isModelSpace();
            // Names and tab orders are independent, so "Layout3" may be taken although tab 3 is
            // free; underscores are then added until the name is unused.
            OdString name = model ? OdString(L"Model") : OdString(L"Layout") + OdString(std::to_wstring(nextTab));
            while (layouts->has(name)) name += OdString(L"_");
            made->setLayoutName(name);
            // nextTab moves on only for sheets, and after the name was built from it, so number
            // and tab agree.
            made->setTabOrder(model ? 0 : nextTab++);
            made->setBlockTableRecordId(id);
            found = layouts->setAt(name, made.get());
        }
        // Completes the link from block to layout, for a layout that was found as well as for a
        // new one.
        btr->setLayoutId(found);
    }
    // Values that were read are kept; only variables the header lacks get their defaults.
    for (const char* name : {"$CLAYER", "$TEXTSTYLE", "$CELTYPE", "$DIMSTYLE", "$CECOLOR"}) {
        if (!header_.find(name)) header_.setDefault(name);
    }
    undoDisabled_ = wasDisabled;
}

// Null when there is no root dictionary, even with createIfNotFound. An existing entry is returned
// without a check of its class.
OdDbObjectId OdDbDatabase::getLayoutDictionaryId(bool createIfNotFound) {
    OdSmartPtr<OdDbDictionary> root = openAs<OdDbDictionary>(rootDictionary_);
    if (!root) return {};
    OdDbObjectId id = root->getAt(L"ACAD_LAYOUT");
    if (id.isNull() && createIfNotFound) id = ensureDictionary(rootDictionary_, L"ACAD_LAYOUT");
    return id;
}

OdDbObjectId OdDbDatabase::getGroupDictionaryId(bool createIfNotFound) {
    OdSmartPtr<OdDbDictionary> root = openAs<OdDbDictionary>(rootDictionary_);
    if (!root) return {};
    OdDbObjectId id = root->getAt(L"ACAD_GROUP");
    if (id.isNull() && createIfNotFound) id = ensureDictionary(rootDictionary_, L"ACAD_GROUP");
    return id;
}

namespace {
OdDbObjectId recordNamed(const OdDbObjectId& tableId, const wchar_t* name) {
    OdSmartPtr<OdDbSymbolTable> table = openAs<OdDbSymbolTable>(tableId);
    return table ? table->getAt(name) : OdDbObjectId();
}
// For names from header variables, which the setters below store as UTF-8, while tables are
// searched by wide strings.
OdDbObjectId recordNamed(const OdDbObjectId& tableId, const std::string& name) {
    OdString wide{std::string_view(name)};
    return recordNamed(tableId, wide.c_str());
}
}  // namespace

OdDbObjectId OdDbDatabase::getModelSpaceId() const { return recordNamed(blockTable_, L"*Model_Space"); }
// Looked up by name at each call because setCurrentLayout moves this name from block to block; an
// id kept from before may be that of another sheet.
OdDbObjectId OdDbDatabase::getPaperSpaceId() const { return recordNamed(blockTable_, L"*Paper_Space"); }
OdDbObjectId OdDbDatabase::getLayerZeroId() const { return recordNamed(layerTable_, L"0"); }
OdDbObjectId OdDbDatabase::getLinetypeByLayerId() const { return recordNamed(linetypeTable_, L"ByLayer"); }
OdDbObjectId OdDbDatabase::getLinetypeByBlockId() const { return recordNamed(linetypeTable_, L"ByBlock"); }
OdDbObjectId OdDbDatabase::getLinetypeContinuousId() const { return recordNamed(linetypeTable_, L"Continuous"); }

// A name that matches no layer falls back to layer "0"; the result is null only if that is missing
// too.
OdDbObjectId OdDbDatabase::getCLAYER() const {
    OdDbObjectId id = recordNamed(layerTable_, header_.getString("$CLAYER"));
    return id.isNull() ? getLayerZeroId() : id;
}

// Checks the class before writing, so an id of something else throws and leaves the variable
// unchanged.
void OdDbDatabase::setCLAYER(const OdDbObjectId& layer) {
    OdSmartPtr<OdDbLayerTableRecord> rec = openAs<OdDbLayerTableRecord>(layer);
    if (!rec) throw OdError(eInvalidInput, OdString(L"not a layer"));
    header_.setString("$CLAYER", rec->getName().toUtf8());
}

// One formatter is shared by all callers and set up anew at each call. A header change shows only
// after the next call, which also alters the object behind references returned earlier.
OdUnitsFormatter& OdDbDatabase::formatter() {
    if (!formatter_) formatter_ = OdUnitsFormatter::createObject();
    formatter_->setLinearUnits(int(header_.getInt("$LUNITS")));
    formatter_->setLinearPrecision(int(header_.getInt("$LUPREC")));
    formatter_->setAngularUnits(int(header_.getInt("$AUNITS")));
    formatter_->setAngularPrecision(int(header_.getInt("$AUPREC")));
    return *formatter_;
}

OdDbObjectId OdDbDatabase::getTEXTSTYLE() const {
    OdDbObjectId id = recordNamed(textStyleTable_, header_.getString("$TEXTSTYLE"));
    return id.isNull() ? recordNamed(textStyleTable_, L"Standard") : id;
}

void OdDbDatabase::setTEXTSTYLE(const OdDbObjectId& style) {
    OdSmartPtr<OdDbTextStyleTableRecord> rec = openAs<OdDbTextStyleTableRecord>(style);
    if (!rec) throw OdError(eInvalidInput, OdString(L"not a text style"));
    header_.setString("$TEXTSTYLE", rec->getName().toUtf8());
}

// Null means that neither the named style nor "Standard" exists, which repairAfterRead takes as
// its sign to make "Standard".
OdDbObjectId OdDbDatabase::getDIMSTYLE() const {
    OdDbObjectId id = recordNamed(dimStyleTable_, header_.getString("$DIMSTYLE"));
    return id.isNull() ? recordNamed(dimStyleTable_, L"Standard") : id;
}

OdDbObjectId OdDbDatabase::getCELTYPE() const {
    OdDbObjectId id = recordNamed(linetypeTable_, header_.getString("$CELTYPE"));
    return id.isNull() ? getLinetypeByLayerId() : id;
}

OdCmColor OdDbDatabase::getCECOLOR() const {
    OdCmColor c;
    c.setColorIndex(static_cast<int16_t>(header_.getInt("$CECOLOR")));
    // A group 420 holds a true color packed in one integer and overrides the index set above. The
    // casts keep the low 8 bits of each shift: 0xFF8000 gives red 255, green 128 and blue 0.
    if (const auto* v = header_.find("$CECOLOR"))
        for (const auto& g : v->groups)
            if (g.code == 420)
                c.setRGB(static_cast<uint8_t>(g.integer >> 16), static_cast<uint8_t>(g.integer >> 8),
                         static_cast<uint8_t>(g.integer));
    return c;
}

double OdDbDatabase::getCELTSCALE() const { return header_.getDouble("$CELTSCALE"); }
double OdDbDatabase::getLTSCALE() const { return header_.getDouble("$LTSCALE"); }
OdDb::LineWeight OdDbDatabase::getCELWEIGHT() const {
    return static_cast<OdDb::LineWeight>(header_.getInt("$CELWEIGHT"));
}
OdGePoint3d OdDbDatabase::getEXTMIN() const { return header_.getPoint("$EXTMIN"); }
OdGePoint3d OdDbDatabase::getEXTMAX() const { return header_.getPoint("$EXTMAX"); }
int OdDbDatabase::getINSUNITS() const { return static_cast<int>(header_.getInt("$INSUNITS")); }

bool OdDbDatabase::tileMode() const { return header_.getInt("$TILEMODE") != 0; }

std::vector<OdDbObjectId> OdDbDatabase::layoutIds() const {
    std::vector<std::pair<int, OdDbObjectId>> sorted;
    OdSmartPtr<OdDbDictionary> root = openAs<OdDbDictionary>(rootDictionary_);
    OdSmartPtr<OdDbDictionary> dict =
        root ? openAs<OdDbDictionary>(root->getAt(L"ACAD_LAYOUT")) : OdSmartPtr<OdDbDictionary>();
    if (!dict) return {};
    // The key -1 puts the model layout first even if a sheet has tab order 0. With the model, A on
    // tab 2 and B on tab 1, the result is model, B, A. Entries that are not layouts are left out.
    for (const auto& e : dict->entries())
        if (auto l = openAs<OdDbLayout>(e.id)) sorted.emplace_back(l->isModelLayout() ? -1 : l->getTabOrder(), e.id);
    // Layouts with equal tab orders stay in the order of the dictionary.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<OdDbObjectId> ids;
    for (auto& [order, id] : sorted) ids.push_back(id);
    return ids;
}

// Ignores case; if several names match, the first in tab order wins.
OdDbObjectId OdDbDatabase::findLayoutNamed(const OdString& name) const {
    for (const OdDbObjectId& id : layoutIds())
        if (auto l = openAs<OdDbLayout>(id); l && l->getLayoutName().iCompare(name) == 0) return id;
    return {};
}

OdDbObjectId OdDbDatabase::currentLayoutId() const {
    // The current sheet is whichever block bears the name "*Paper_Space" at the moment, so
    // $TILEMODE and the block names together decide the current layout.
    OdSmartPtr<OdDbBlockTableRecord> space =
        openAs<OdDbBlockTableRecord>(tileMode() ? getModelSpaceId() : getPaperSpaceId());
    return space ? space->getLayoutId() : OdDbObjectId();
}

OdDbObjectId OdDbDatabase::activeViewportId() const {
    if (!tileMode()) {
        OdSmartPtr<OdDbLayout> layout = openAs<OdDbLayout>(currentLayoutId());
        return layout ? layout->activeViewportId() : OdDbObjectId();
    }
    OdSmartPtr<OdDbSymbolTable> viewports = openAs<OdDbSymbolTable>(viewportTable_);
    return viewports ? viewports->getAt(L"*Active") : OdDbObjectId();
}

void OdDbDatabase::setCurrentLayout(const OdString& name) {
    OdDbObjectId layoutId = findLayoutNamed(name);
    OdSmartPtr<OdDbLayout> layout = openAs<OdDbLayout>(layoutId);
    // An unknown name throws before $TILEMODE or any block name is touched.
    if (!layout) throw OdError(eKeyNotFound, OdString(L"no layout named ") + name);
    if (layout->isModelLayout()) {
        header_.setInt("$TILEMODE", 1);
        // Block names stay as they are, so the sheet that was active last is still "*Paper_Space"
        // when $TILEMODE goes back to 0.
        return;
    }
    header_.setInt("$TILEMODE", 0);
    // The active paper-space layout is the one whose block is "*Paper_Space": swap block names.
    OdSmartPtr<OdDbBlockTableRecord> target = openAs<OdDbBlockTableRecord>(layout->getBlockTableRecordId());
    OdSmartPtr<OdDbBlockTableRecord> active = openAs<OdDbBlockTableRecord>(getPaperSpaceId());
    if (!target || !active || target.get() == active.get()) return;
    // Must be read before the renaming, as the former active block takes this name over.
    OdString targetName = target->getName();
    // The interim name keeps the two blocks from sharing a name at any step. If the target is
    // "*Paper_Space0", the active block becomes the swap name, the target "*Paper_Space", and the
    // former active block "*Paper_Space0". Only names move: the layouts keep their blocks and the
    // blocks their entities.
    active->setName(L"*Paper_Space_swap");
    target->setName(OdDbBlockTableRecord::paperSpaceStr());
    active->setName(targetName);
}

OdGeExtents3d OdDbDatabase::modelSpaceExtents() const {
    OdGeExtents3d ext;
    OdSmartPtr<OdDbBlockTableRecord> ms = openAs<OdDbBlockTableRecord>(getModelSpaceId());
    if (!ms) return ext;
    // The entities are the database's own: each is read where it lies, without a reference
    // taken and given back.
    const OdRxClass* const entity = OdDbEntity::desc();
    for (const OdDbObjectId& id : ms->entityIds()) {
        const OdDbObject* object = id.objectInPlace();
        if (!object || !object->isKindOf(entity)) continue;
        const auto* ent = static_cast<const OdDbEntity*>(object);
        // A fresh box for each entity, so nothing carries over from one to the next. Entities that
        // are not visible or that cannot give their extents add nothing.
        OdGeExtents3d e;
        if (ent->visibility() == OdDb::kVisible && ent->getGeomExtents(e) == eOk) ext.addExt(e);
    }
    return ext;
}

namespace {
// Indexed by save type and shared by all databases. The formats are not owned here, so an
// installed one must live until it is replaced.
OdDbFileFormat* g_formats[3] = {nullptr, nullptr, nullptr};
}  // namespace

// Passing null takes a format out. The one returned lets the caller put it back later; null means
// that the slot was empty or the type is out of range.
OdDbFileFormat* odDbSetFileFormat(OdDb::SaveType type, OdDbFileFormat* format) {
    if (type < 0 || type > 2) return nullptr;
    return std::exchange(g_formats[type], format);
}

// Null also when no module has installed a format for the type, so callers must check before use.
OdDbFileFormat* odDbFileFormat(OdDb::SaveType type) {
    if (type < 0 || type > 2) return nullptr;
    return g_formats[type];
}
