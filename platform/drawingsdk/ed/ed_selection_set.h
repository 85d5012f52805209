#pragma once
// Selection sets: the entities a user picked, each with how it was picked and, when parts of
// it were picked, the paths to those parts. Members keep the order they were added in.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_object_id.h"
#include "platform/drawingsdk/db/db_subent_path.h"
#include "platform/drawingsdk/ge/ge_point.h"

class OdDbDatabase;
class OdGiPathNode;
class OdGsView;

// The ids along a path a view's selection found, the entity first and then each block
// reference it lies in; false when one of them is not in the database.
bool odedPathIds(OdDbDatabase& database, const OdGiPathNode& node, std::vector<OdDbObjectId>& entityFirst);

namespace OdDbVisualSelection {
// A box is a window when drawn left to right on the screen, a crossing otherwise.
enum Mode { kPoint = 0, kBox = 1, kWindow = 2, kCrossing = 3, kFence = 4, kWPoly = 5, kCPoly = 6 };
}  // namespace OdDbVisualSelection

class OdDbSelectionSet;
using OdDbSelectionSetPtr = OdSmartPtr<OdDbSelectionSet>;

class OdDbSelectionSetIterator : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdDbSelectionSetIterator);
    virtual bool done() const = 0;
    virtual void next() = 0;
    virtual OdDbObjectId objectId() const = 0;
    virtual OdDbVisualSelection::Mode method() const = 0;
    virtual size_t subentCount() const = 0;
    virtual OdDbFullSubentPath getSubentity(size_t index) const = 0;
};
using OdDbSelectionSetIteratorPtr = OdSmartPtr<OdDbSelectionSetIterator>;

// The caller's say over each change a selection makes to its result: true lets the entity or
// the part in (or out); a tracker in sub-entity mode has entries with parts taken without
// asking for the entity.
class OdSSetTracker {
public:
    virtual ~OdSSetTracker() = default;
    virtual bool append(const OdDbObjectId& id, OdDbVisualSelection::Mode method) = 0;
    virtual bool appendSubent(const OdDbFullSubentPath& path, OdDbVisualSelection::Mode method) = 0;
    virtual bool remove(const OdDbObjectId& id, OdDbVisualSelection::Mode method) = 0;
    virtual bool removeSubent(const OdDbFullSubentPath& path, OdDbVisualSelection::Mode method) = 0;
    virtual bool subentMode() const = 0;
};

class OdDbSelectionSet : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdDbSelectionSet);
    static OdDbSelectionSetPtr createObject(OdDbDatabase* database);

    // The entities of the database that the view shows at the given world points: one point
    // for kPoint (within the host's pick aperture), two corners for the box modes, a line for
    // kFence, a polygon for kWPoly and kCPoly. Window modes take what lies wholly inside,
    // crossing modes also what the outline touches. An entity inside block references is
    // selected as the outermost reference; with subentities, each member also carries the paths
    // to the entities inside it that were hit.
    static OdDbSelectionSetPtr select(OdDbDatabase* database, const OdGsView* view,
                                      const std::vector<OdGePoint3d>& points, OdDbVisualSelection::Mode mode,
                                      bool subentities = false);
    // The same in the view that shows the viewport (a viewport entity or a viewport table
    // record) on a layout device; eNotApplicable when no view shows it.
    static OdDbSelectionSetPtr select(const OdDbObjectId& viewport, const std::vector<OdGePoint3d>& points,
                                      OdDbVisualSelection::Mode mode, bool subentities = false);

    virtual OdDbDatabase* database() const = 0;
    virtual size_t numEntities() const = 0;
    virtual bool isMember(const OdDbObjectId& id) const = 0;
    virtual bool isMember(const OdDbFullSubentPath& path) const = 0;
    virtual size_t subentCount(const OdDbObjectId& id) const = 0;
    // Appending a member again keeps its place. A path is filed under its outermost entity,
    // which it adds when that is not a member.
    virtual void append(const OdDbObjectId& id, OdDbVisualSelection::Mode method = OdDbVisualSelection::kPoint) = 0;
    virtual void append(const OdDbFullSubentPath& path,
                        OdDbVisualSelection::Mode method = OdDbVisualSelection::kPoint) = 0;
    virtual void append(const OdDbSelectionSet* other) = 0;
    virtual void remove(const OdDbObjectId& id) = 0;
    // Removes the part; the entity stays a member.
    virtual void remove(const OdDbFullSubentPath& path) = 0;
    virtual void clear() = 0;
    virtual std::vector<OdDbObjectId> objectIdArray() const = 0;
    virtual OdDbSelectionSetIteratorPtr newIterator() const = 0;
};
