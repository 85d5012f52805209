#pragma once
// A drawing database: its objects by id and handle, header variables, symbol tables,
// dictionaries and layouts, the file it came from, and undo recording.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/drawingsdk/db/cm_color.h"
#include "platform/drawingsdk/db/db_allocators.h"
#include "platform/drawingsdk/db/db_handle_map.h"
#include "platform/drawingsdk/db/db_header.h"
#include "platform/drawingsdk/db/db_object.h"
#include "platform/drawingsdk/db/db_units_formatter.h"
#include "platform/drawingsdk/ge/ge_extents.h"
#include "platform/drawingsdk/rx/stream_buf.h"

class OdDbHostAppServices;
class OdDbHostAppProgressMeter;
class OdDbUndoController;
class OdDbBlockTableRecord;

// A class a file recorded in its CLASSES section.
struct OdDbDxfClassRecord {
    OdString dxfName, cppName, appName;
    int32_t proxyFlags = 0;
    int32_t instanceCount = 0;
    bool wasProxy = false;
    bool isEntity = false;
};

// What shows a database's entities (the views of a layout device): told when an entity is
// highlighted or unhighlighted, the handles leading from an entity of a space down through the
// blocks it references, and asked for the view that shows a viewport (a viewport entity or a
// viewport table record); null when it shows none.
class OdDbGraphicsReactor {
public:
    virtual void highlightChanged(const std::vector<OdDbHandle>& path, bool on) = 0;
    virtual OdRxObject* viewOf(const OdDbObjectId& viewport) const = 0;

protected:
    ~OdDbGraphicsReactor() = default;
};

class OdDbDatabase : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdDbDatabase);
    ~OdDbDatabase() override;
    void addRef() override { ++refs_; }
    void release() override;
    long numRefs() const override { return refs_; }

    // A new database: with default content (tables, layer "0", the standard linetypes and text
    // style, model and paper space with their layouts, root dictionaries) or empty for readers.
    static OdSmartPtr<OdDbDatabase> create(OdDbHostAppServices* services, bool defaultContent = true,
                                           OdDb::MeasurementValue measurement = OdDb::kEnglish);
    OdDbHostAppServices* appServices() const { return services_; }

    // Reads a DWG or DXF stream into this (empty) database; failures raise OdError.
    void readFile(OdStreamBuf* stream, bool partialLoad = false, const OdString& password = OdString());
    void readFile(const OdString& fileName);
    // Writes the database in a file type and version; DXF precision is the number of significant digits.
    void writeFile(OdStreamBuf* stream, OdDb::SaveType type, OdDb::DwgVersion version, bool saveThumbnail = false,
                   int dxfPrecision = 16);
    // Drops the link to the file read (everything is loaded already).
    void closeInput() {}

    OdDb::SaveType originalFileType() const { return originalFileType_; }
    OdDb::DwgVersion originalFileVersion() const { return originalFileVersion_; }
    void setOriginalFile(OdDb::SaveType type, OdDb::DwgVersion version) {
        originalFileType_ = type;
        originalFileVersion_ = version;
    }
    const OdString& getFilename() const { return fileName_; }
    void setFilename(const OdString& name) { fileName_ = name; }

    // Objects. Adding assigns the next handle from the seed unless a handle is given; a handle
    // that is in use raises OdError(eDuplicateHandle).
    OdDbObjectId addOdDbObject(OdDbObject* object, const OdDbObjectId& ownerId = OdDbObjectId(),
                               OdDbHandle handle = OdDbHandle());
    // The id of a handle; with createIfNotFound an id for a handle not (yet) used is made.
    OdDbObjectId getOdDbObjectId(OdDbHandle handle, bool createIfNotFound = false);
    // Readers that look up many scattered handles in a row name the ones coming next here.
    void prefetchId(OdDbHandle handle) const { handles_.prefetch(handle.value()); }
    OdDbHandle handseed() const { return handseed_; }
    // While a file is read, objects added without a handle wait for theirs until the file's own
    // handles are all known, so that none collides with a handle read later.
    void deferNewHandles(bool defer);
    void setHandseed(OdDbHandle seed) {
        if (seed > handseed_) handseed_ = seed;
    }
    size_t numObjects() const { return objects_; }
    // Readers that know how many objects come make room for them at once; with an exact count
    // (not an estimate) of the ids they will make, for those ids too.
    void reserveObjects(size_t count, bool exact = false);
    // Stubs for the objects a reader adds next, made ready on another thread: the first write to
    // a fresh page costs far more than the write. makeStubs may run on any thread; its stubs are
    // handed over with useStubs (the next objects added take them) or given back with dropStubs.
    struct StubBlock {
        OdDbStub* stubs = nullptr;
        size_t capacity = 0;
    };
    static StubBlock makeStubs(size_t count);
    static void dropStubs(StubBlock block) noexcept;
    void useStubs(StubBlock block);
    // The order objects were added in: one item for each, in huge pages once it is long.
    using ObjectOrder = std::vector<OdDbStub*, OdDbListAllocator<OdDbStub*>>;
    // Room for the order of the objects a reader adds next, made on another thread with its
    // pages present (as stubs are); it takes over the order so far when it holds more.
    void useObjectRoom(ObjectOrder room);
    // Every id with an object, in the order objects were added.
    void forEachObject(const std::function<void(const OdDbObjectId&)>& visit) const;

    // Tables and dictionaries.
    OdDbObjectId getBlockTableId() const { return blockTable_; }
    OdDbObjectId getLayerTableId() const { return layerTable_; }
    OdDbObjectId getLinetypeTableId() const { return linetypeTable_; }
    OdDbObjectId getTextStyleTableId() const { return textStyleTable_; }
    OdDbObjectId getDimStyleTableId() const { return dimStyleTable_; }
    OdDbObjectId getViewportTableId() const { return viewportTable_; }
    OdDbObjectId getViewTableId() const { return viewTable_; }
    OdDbObjectId getUCSTableId() const { return ucsTable_; }
    OdDbObjectId getRegAppTableId() const { return regAppTable_; }
    OdDbObjectId getNamedObjectsDictionaryId() const { return rootDictionary_; }
    OdDbObjectId getLayoutDictionaryId(bool createIfNotFound = false);
    OdDbObjectId getGroupDictionaryId(bool createIfNotFound = false);
    OdDbObjectId getModelSpaceId() const;
    OdDbObjectId getPaperSpaceId() const;
    OdDbObjectId getLayerZeroId() const;
    OdDbObjectId getLinetypeByLayerId() const;
    OdDbObjectId getLinetypeByBlockId() const;
    OdDbObjectId getLinetypeContinuousId() const;

    // Current settings (typed views of header variables).
    OdDbObjectId getCLAYER() const;
    void setCLAYER(const OdDbObjectId& layer);
    OdDbObjectId getTEXTSTYLE() const;
    void setTEXTSTYLE(const OdDbObjectId& style);
    OdDbObjectId getDIMSTYLE() const;
    OdDbObjectId getCELTYPE() const;
    OdCmColor getCECOLOR() const;
    double getCELTSCALE() const;
    double getLTSCALE() const;
    OdDb::LineWeight getCELWEIGHT() const;
    OdGePoint3d getEXTMIN() const;
    OdGePoint3d getEXTMAX() const;
    int getINSUNITS() const;
    OdDbHeader& header() { return header_; }
    const OdDbHeader& header() const { return header_; }
    // The drawing's units formatter, with the units and precisions its header gives at the
    // call ($LUNITS, $LUPREC, $AUNITS, $AUPREC).
    OdUnitsFormatter& formatter();

    // Layouts: the active one and the ones in the layout dictionary's order.
    OdDbObjectId currentLayoutId() const;
    // The viewport that views are set up from: the "*Active" viewport record in model space,
    // the current layout's last active viewport on a sheet.
    OdDbObjectId activeViewportId() const;
    // Objects stay in memory for the database's life, so there is nothing to page out.
    void pageObjects() {}
    void setCurrentLayout(const OdString& name);
    OdDbObjectId findLayoutNamed(const OdString& name) const;
    std::vector<OdDbObjectId> layoutIds() const;
    bool tileMode() const;

    // Model-space extents computed from the entities (group 10.. of EXTMIN/EXTMAX are not trusted).
    OdGeExtents3d modelSpaceExtents() const;

    std::vector<OdDbDxfClassRecord>& dxfClasses() { return classes_; }
    const std::vector<OdDbDxfClassRecord>& dxfClasses() const { return classes_; }
    // Sections a file had that the kernel keeps as they were (THUMBNAILIMAGE, ACDSDATA, ...).
    struct KeptSection {
        std::string name;
        OdDbKeptGroups groups;
    };
    std::vector<KeptSection>& keptSections() { return keptSections_; }

    // Undo: changes between blockUndoRecording(true) and (false) form one step; changes outside
    // such a block are not recorded. Nested blocks belong to the outermost one.
    void blockUndoRecording(bool begin);
    bool isUndoBlockStarted() const { return undoDepth_ > 0; }
    void startUndoRecord();
    bool hasUndo() const;
    bool hasRedo() const;
    // Bytes of the object copies kept for undo (within the undo controller's copy budget).
    uint64_t undoCopyBytes() const;
    void undo();
    void redo();
    // Takes back what the open block recorded so far and forgets it (nothing to redo); the
    // block stays open, and the steps before it stay as they are.
    void rollbackUndoBlock();
    void disableUndoRecording(bool disable) { undoDisabled_ = disable; }
    bool isUndoRecordingDisabled() const { return undoDisabled_ || restoring_; }
    // Grows with every change to the drawing: an object changed, added or erased, a header
    // variable set, a step undone or redone. What keeps pictures of the drawing compares it to
    // tell whether they still show it.
    std::uint64_t changeStamp() const { return changes_.load(std::memory_order_relaxed) + header_.changeCount(); }
    // One thread changes a database at a time; others may read the stamp meanwhile.
    void noteChange() { changes_.store(changes_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    // Called by objects before their first change in a step, by appends and by erases.
    void recordModification(OdDbObject* object);
    void recordAppend(OdDbObject* object);
    void recordErase(OdDbObject* object);

    // What shows the database, from when it is added until it is removed.
    void addGraphicsReactor(OdDbGraphicsReactor* reactor);
    void removeGraphicsReactor(OdDbGraphicsReactor* reactor);
    void notifyHighlight(const std::vector<OdDbHandle>& path, bool on) const;
    // The view (an OdGsView) that shows the viewport, of the reactor added last; null when none.
    OdRxObject* viewOfViewport(const OdDbObjectId& viewport) const;

    // Database internals used by tables and readers.
    void registerSymbolTable(OdDbObject* table);
    void setRootDictionaryId(const OdDbObjectId& id) { rootDictionary_ = id; }
    // After a file was read: makes what the file lacked (tables, layer 0, standard linetypes and
    // style, model and paper space, layouts, root dictionaries) so that the drawing is complete.
    void repairAfterRead();
    // Makes the symbol tables a file did not have (readers call it before reading entities).
    void createMissingTables();

private:
    OdDbDatabase() = default;
    OdDbStub* newStub(OdDbHandle handle);
    OdDbStub* allocStub();
    void addStubBlock(size_t capacity);
    struct UndoStep;
    struct UndoState;
    struct UndoStateDeleter {
        void operator()(UndoState* state) const;
    };
    UndoState& undoState();
    bool isRecordingUndo() const;

    int32_t refs_ = 0;
    OdDbHostAppServices* services_ = nullptr;
    std::vector<StubBlock> stubBlocks_;
    size_t stubsInLastBlock_ = 0;
    OdDbHandleMap handles_;
    ObjectOrder order_;
    std::vector<OdDbStub*> pendingHandles_;
    bool deferHandles_ = false;
    size_t objects_ = 0;
    OdDbHandle handseed_ = 1;
    OdDbHeader header_;
    OdDbObjectId blockTable_, layerTable_, linetypeTable_, textStyleTable_, dimStyleTable_, viewportTable_, viewTable_,
        ucsTable_, regAppTable_, rootDictionary_;
    OdDb::SaveType originalFileType_ = OdDb::kUndefined;
    OdDb::DwgVersion originalFileVersion_ = OdDb::kDHL_Unknown;
    OdString fileName_;
    std::vector<OdDbDxfClassRecord> classes_;
    std::vector<KeptSection> keptSections_;
    int undoDepth_ = 0;
    bool undoDisabled_ = false;
    bool restoring_ = false;
    std::atomic<std::uint64_t> changes_{0};
    std::unique_ptr<UndoState, UndoStateDeleter> undo_;
    std::vector<OdDbGraphicsReactor*> graphicsReactors_;
    OdUnitsFormatterPtr formatter_;
};
using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;

// Reading and writing of one file format, installed by the format's module.
class OdDbFileFormat {
public:
    virtual ~OdDbFileFormat() = default;
    virtual bool canRead(const uint8_t* data, size_t size) const = 0;
    virtual void read(OdDbDatabase& database, const uint8_t* data, size_t size, OdDbHostAppProgressMeter* meter) = 0;
    virtual void write(OdDbDatabase& database, OdStreamBuf& stream, OdDb::SaveType type, OdDb::DwgVersion version,
                       int precision) = 0;
};
// Formats by save type (DXF covers both encodings); returns the previous one.
OdDbFileFormat* odDbSetFileFormat(OdDb::SaveType type, OdDbFileFormat* format);
OdDbFileFormat* odDbFileFormat(OdDb::SaveType type);
