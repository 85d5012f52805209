#pragma once
// The entities of a section of an ASCII DXF file, built on several threads before the reader
// reaches them. The section is cut into pieces at lines "0" followed by a name; each thread
// builds the entities of whole pieces as the reader would build them there, resolving only the
// handles and names the database holds already. The reader takes each where its group 0 starts,
// in file order, and reads for itself whatever was not built. A cut that is no group of the file
// (a value "0") only gives entities at places the reader never stands, so where the cuts fall
// changes nothing the reader makes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dxf/dxf_text_codec.h"

// How the entities are shared out: the bytes of a piece, and the threads (0: one for each
// processor the process may use, at most 8, and no more than there are pieces).
struct DxfEntitySplit {
    size_t pieceBytes = size_t(1) << 20;
    unsigned threads = 0;
};

class DxfParallelEntities {
public:
    // An entity built ahead: its groups, from its group 0 on, take `length` bytes in `lines`
    // lines. It holds the owner its groups name until the reader places it.
    struct Built {
        uint64_t start;
        uint32_t length;
        uint32_t lines;
        OdDbHandle handle;          // null when the file gives none
        OdDbEntityPtr entity;       // null once taken
        const OdRxClass* polyline;  // a VERTEX after a polyline of this class, or null
    };

    // The threads worth using for a section of `bytes` bytes, the reader's own included;
    // fewer than 2: none.
    static unsigned threadsFor(const DxfEntitySplit& split, size_t bytes);
    // The most entities a section of `bytes` bytes is taken to hold, to make room for them.
    static size_t mostEntities(size_t bytes) { return bytes / 128; }

    // Starts building the entities from `begin` (where the section's first group starts) to the
    // end of the section, with the encoding and version the reader has from the header. The
    // database may change meanwhile: the threads resolve names and handles from what it held
    // here. `space` is the block most of the entities go to.
    DxfParallelEntities(OdDbDatabase& database, const OdDbObjectId& space, const uint8_t* data, size_t size,
                        size_t begin, const DxfTextDecoder& decoder, OdDb::DwgVersion fileVersion,
                        const DxfEntitySplit& split);
    // Stops the threads; what was not taken is dropped.
    ~DxfParallelEntities();

    // The entity built for the group 0 at `offset`, or null; waits for its piece, building
    // pieces meanwhile. Offsets must be asked for in increasing order: entities before one
    // asked for are dropped.
    Built* at(size_t offset);

private:
    class Held;
    class Context;
    struct Piece {
        std::vector<Built> built;
        OdDbDatabase::StubBlock stubs;  // for its entities, until the reader takes them
        std::atomic<bool> done{false};
        ~Piece() { OdDbDatabase::dropStubs(stubs); }
    };
    bool buildNext(Context& context);
    void buildPiece(size_t piece, Context& context);
    size_t guessEntities() const;
    void prepareObjects();
    template <class List>
    void prepareRoom(List& room, std::atomic<bool>& ready, size_t held);
    void useReady(Piece& piece);
    void dropTaken();
    std::vector<Built> spareList();

    OdDbDatabase& database_;
    OdDbObjectId space_;
    const uint8_t* data_;
    size_t size_;
    size_t begin_;
    size_t pieceBytes_;
    DxfTextDecoder decoder_;
    std::unique_ptr<Held> held_;
    std::unique_ptr<Context> context_;  // for the pieces the reader builds while it waits
    std::vector<Piece> pieces_;
    std::atomic<size_t> next_{0};
    // The pieces the reader has gone past (and kStopped once it is done), and those of them
    // the threads have freed: freeing is left to them, off the reader's thread.
    static constexpr size_t kStopped = size_t(1) << (sizeof(size_t) * 8 - 1);
    std::atomic<size_t> taken_{0};
    std::atomic<size_t> dropped_{0};
    // The emptied lists of freed pieces, for pieces still to be built: their pages are present.
    std::mutex spareMutex_;
    std::vector<std::vector<Built>> spareLists_;
    // The objects the database will hold, as the first thread guessed once it had made the
    // handle table's memory ready for them; 0 until then, and once the reader made room.
    size_t objectsBefore_;
    std::atomic<size_t> estimate_{0};
    // Room for the database's order of objects and for the space's entities, each once a
    // thread made it (its flag set) and until the reader takes it.
    OdDbDatabase::ObjectOrder objectRoom_;
    OdDbBlockTableRecord::EntityIds entityRoom_;
    std::atomic<bool> objectRoomReady_{false}, entityRoomReady_{false};
    std::atomic<size_t> sectionEnd_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
    size_t piece_ = 0, index_ = 0;
};

// The first line at or after `from` (a line start, or the next one) holding only the code 0 and
// followed by a line that cannot be a group code: in a sound file that "0" is the group code of
// an entity, never a value. `end` when there is none before it.
size_t dxfEntityCut(const uint8_t* data, size_t from, size_t end);
