#pragma once
// Paths to entities inside block references, as the views draw, pick and highlight them.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_object_id.h"

// A part of an entity as the views draw it: the selection marker of the part within the
// entity at the end of the path.
struct OdDbSubentId {
    int64_t gsMarker = 0;
    bool operator==(const OdDbSubentId&) const = default;
};

// The entity (last) and the block references leading to it (outermost first).
class OdDbFullSubentPath {
public:
    OdDbFullSubentPath() = default;
    OdDbFullSubentPath(std::vector<OdDbObjectId> objectIds, OdDbSubentId subent)
        : ids_(std::move(objectIds)), subent_(subent) {}
    const std::vector<OdDbObjectId>& objectIds() const { return ids_; }
    // The entity picked inside the references, and the outermost one, which a selection holds.
    OdDbObjectId entityId() const { return ids_.empty() ? OdDbObjectId() : ids_.back(); }
    OdDbObjectId outermostId() const { return ids_.empty() ? OdDbObjectId() : ids_.front(); }
    const OdDbSubentId& subentId() const { return subent_; }
    bool operator==(const OdDbFullSubentPath&) const = default;

private:
    std::vector<OdDbObjectId> ids_;
    OdDbSubentId subent_;
};
