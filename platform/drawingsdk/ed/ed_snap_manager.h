#pragma once
// Object snap: while a point is asked for, the cursor is replaced by the nearest characteristic
// point (end, mid, centre, quadrant, ...) of the entity under it within the aperture, and a
// marker shows where and of which kind. The manager is a drawable: shown in a direct model of
// the view, it draws that marker and crosses at the last centres met. Subclasses choose the
// enabled modes and the marker colour. UI thread only.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/drawingsdk/db/cm_color.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_object_id.h"
#include "platform/drawingsdk/ge/ge_matrix3d.h"
#include "platform/drawingsdk/gs/gs_view.h"

class OdDbBlockTableRecord;

class OdBaseSnapManager : public OdGiDrawable {
public:
    // A sub-entity met by snapping: the entity, then each block reference holding it.
    struct SnapSubent {
        std::vector<OdDbObjectId> path;
        std::int64_t marker = 0;
        bool operator==(const SnapSubent&) const = default;
    };
    struct PickedEntity {
        SnapSubent subent;
        OdGeMatrix3d modelToWorld;  // from the entity's own coordinates
    };
    struct CenterMark {
        SnapSubent subent;
        OdGePoint3d point;  // world coordinates
    };

    static constexpr std::size_t kMaxCenters = 8;
    static constexpr std::size_t kMaxLoadedCenters = 7;
    // Where "no snap point" is written.
    static constexpr double kFar = 1e100;

    OdBaseSnapManager() = default;

    // Replaces `point` (world) by the snap point near it in the view, when there is one.
    // Returns true when the manager must be drawn again (marker moved, found, lost, or a centre
    // was met). Kernel errors (the cursor far off the device, an entity that cannot be read)
    // reach the caller with `point` unchanged.
    bool snap(OdGsView* view, OdGePoint3d& point);

    // Mask of enabled modes, mode m as bit m − 1.
    virtual unsigned enabledSnapModes() const = 0;
    virtual unsigned modeBit(int mode) const { return 1u << (mode - 1); }
    virtual OdCmEntityColor markerColor() const { return OdCmEntityColor::byACI(2); }
    virtual OdCmEntityColor centerMarkColor() const { return OdCmEntityColor::byACI(7); }
    // Starts the centre history afresh from the centres of the database's active space (at
    // most seven); false when the object is not a database.
    virtual bool loadCenters(OdRxObject* database);

    bool worldDraw(OdGiWorldDraw* wd) const override;

    // Forgets the entities last found under the cursor; the snap point and its marker stay,
    // so a new point request shows the last snap until the cursor moves.
    void clearHover() { pickedEntities_.clear(); }

    // 0 none, else the mode of snapPoint.
    int snapMode() const { return snapMode_; }
    OdGePoint3d snapPoint() const { return snapPoint_; }
    const std::vector<CenterMark>& centerHistory() const { return centerHistory_; }
    const std::vector<PickedEntity>& pickedEntities() const { return pickedEntities_; }

private:
    static constexpr int kSearching = 100;
    static bool isSnapMode(int mode) { return mode >= 1 && mode < kSearching; }

    OdGePoint2d toDevice(const OdGePoint3d& world) const;
    // Takes (mode, point) as the candidate when strictly nearer than the best and within the
    // aperture.
    bool acceptCandidate(int mode, const OdGePoint3d& point);
    // The same, also answering true for a tie, which keeps the earlier candidate.
    bool keepsOrAcceptsCandidate(int mode, const OdGePoint3d& point);
    void selectUnderCursor(const OdGePoint2d& pickCenter, double aperture);
    void examine(const PickedEntity& picked);
    void recordCenter(const SnapSubent& subent, const OdGePoint3d& point);
    void collectBlockCenters(const OdDbBlockTableRecord& block, const OdGeMatrix3d& transform, int depth);

    OdGsView* view_ = nullptr;
    OdDbDatabasePtr database_;
    OdGePoint3d cursor_;
    std::vector<OdGePoint3d> scratchPoints_;
    double bestDistance_ = std::numeric_limits<double>::max();
    OdGePoint3d snapPoint_;
    int snapMode_ = 0;
    bool centersChanged_ = false;
    double hitRadius_ = 15.0;
    std::vector<PickedEntity> pickedEntities_;
    std::vector<CenterMark> centerHistory_;
};
