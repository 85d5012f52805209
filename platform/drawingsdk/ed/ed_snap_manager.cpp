/*
 * Finds the point an entity offers nearest the cursor, remembers it as the current snap, and draws
 * its marker along with crosses at remembered centres. A call to snap() first tests the previous
 * marker, then the remembered centres, then the snap points of the first entity the view finds in
 * the aperture. All of them compete through the shared best distance, measured in device pixels.
 * loadCenters() sets the database and fills the centre list in advance, and worldDraw() reads the
 * state the other two leave behind.
 */
#include "platform/drawingsdk/ed/ed_snap_manager.h"

#include <cmath>
#include <limits>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/ed/ed_selection_set.h"
#include "platform/drawingsdk/gs/gs_view.h"

namespace {

// Starting value for the best distance, which lets any candidate within the hit radius win.
constexpr double kLargest = std::numeric_limits<double>::max();
// Position of the marker while nothing is snapped to.
const OdGePoint3d kFarPoint(OdBaseSnapManager::kFar, OdBaseSnapManager::kFar, OdBaseSnapManager::kFar);
// Block references nested deeper are not followed when centres are loaded (nor cycles).
constexpr int kMaxBlockDepth = 16;
// Arm length in pixels of a centre cross. Hit testing and drawing share it, so the area that
// reacts matches the cross on the screen.
constexpr double kCrossArm = 5.0;

// Device pixels rounded half away from zero; a cursor beyond the integer range is refused.
long roundPixel(double value) {
    const double rounded = std::round(value);
    // Written as a negated comparison so that NaN, for which comparisons are false, is refused as
    // well.
    if (!(std::abs(rounded) <= double(std::numeric_limits<std::int32_t>::max())))
        throw OdError(eInvalidInput, OdString(L"the cursor lies outside the device's coordinate range"));
    return long(rounded);
}

// Keeps each entity the view finds with the path down to it (the entity first) and the
// transform of the references it lies in.
class PickCollector : public OdGsSelectionReactor {
public:
    // Both references are kept, so the database and the list must outlive the collector.
    PickCollector(OdDbDatabase& database, std::vector<OdBaseSnapManager::PickedEntity>& picked)
        : database_(database), picked_(picked) {}

    // The answer is true even for an entity that is dropped, so one that cannot be used does not
    // end the view's search.
    bool selected(const OdGiPathNode& node, const OdGsView&) override {
        OdBaseSnapManager::PickedEntity picked;
        if (!odedPathIds(database_, node, picked.subent.path)) return true;
        // Index 0 is the entity; the references follow from the innermost outwards. Multiplying
        // each on the left applies the innermost first: a reference at (5,5) inside one at (70,20)
        // takes the origin to (75,25).
        for (std::size_t i = 1; i < picked.subent.path.size(); ++i) {
            OdDbBlockReferencePtr reference = OdDbBlockReference::cast(picked.subent.path[i].openObject().get());
            if (!reference) return true;
            picked.modelToWorld = reference->blockTransform() * picked.modelToWorld;
        }
        // examine() opens the front id as an entity again and throws if it is not one, so other
        // objects are left out here.
        if (!OdDbEntity::cast(picked.subent.path.front().openObject().get())) return true;
        picked_.push_back(std::move(picked));
        return true;
    }

private:
    OdDbDatabase& database_;
    std::vector<OdBaseSnapManager::PickedEntity>& picked_;
};

}  // namespace

// Dropping z makes distances those seen on the screen, whatever the depth of the points.
OdGePoint2d OdBaseSnapManager::toDevice(const OdGePoint3d& world) const {
    const OdGePoint3d device = view_->worldToDeviceMatrix() * world;
    return {device.x, device.y};
}

// Takes a point that is strictly nearer than the best so far, so on a tie the earlier candidate
// stays. snap() must have set the view, cursor and hit radius before.
bool OdBaseSnapManager::acceptCandidate(int mode, const OdGePoint3d& point) {
    const double d = (toDevice(cursor_) - toDevice(point)).length();
    if (!(d < hitRadius_ && d < bestDistance_)) return false;
    bestDistance_ = d;
    snapPoint_ = point;
    snapMode_ = mode;
    return true;
}

// Unlike acceptCandidate(), an equal distance also counts as success but changes nothing. That is
// what lets the old marker survive while the cursor rests.
bool OdBaseSnapManager::keepsOrAcceptsCandidate(int mode, const OdGePoint3d& point) {
    const double d = (toDevice(cursor_) - toDevice(point)).length();
    if (d >= hitRadius_ || d > bestDistance_) return false;
    if (d < bestDistance_) {
        bestDistance_ = d;
        snapPoint_ = point;
        snapMode_ = mode;
    }
    return true;
}

// The result tells whether the marks need redrawing, not whether a snap was found. The caller's
// point is overwritten only when there is a snap, and otherwise stays at the cursor.
bool OdBaseSnapManager::snap(OdGsView* view, OdGePoint3d& point) {
    centersChanged_ = false;
    scratchPoints_.clear();
    // toDevice() works through this view, so it and the cursor must be set before any candidate is
    // measured.
    view_ = view;
    cursor_ = point;
    const OdGePoint3d oldPoint = snapPoint_;
    const int oldMode = snapMode_;

    // a marker the cursor has not moved away from stays unless something strictly nearer turns up
    if (snapMode_ == 0 || !keepsOrAcceptsCandidate(oldMode, oldPoint)) {
        // The old marker is out of reach or now farther away than before, so the search starts
        // afresh and the marker has to win its place again.
        bestDistance_ = kLargest;
        snapPoint_ = kFarPoint;
        snapMode_ = kSearching;
    }

    const OdGePoint2d device = toDevice(cursor_);
    // The pick box is centred on a whole pixel, whereas candidates are measured from the unrounded
    // cursor.
    const OdGePoint2d center(double(roundPixel(device.x)), double(roundPixel(device.y)));
    const OdDbHostAppServices* services = database_ ? database_->appServices() : nullptr;
    const double aperture = services ? services->getAPERTURE() : OdDbHostAppServices::kDefaultAperture;
    // The pick box reaches this far to each side, but candidates must lie within a circle of this
    // radius. With an aperture of 10, a point 10 pixels across and 10 up is about 14.1 away and is
    // refused.
    hitRadius_ = aperture;
    // Fills the list of picked entities examined next, and may already have taken a remembered
    // centre.
    selectUnderCursor(center, aperture);
    // only the first entity found is examined: one entity per mouse move bounds the work
    if (!pickedEntities_.empty()) examine(pickedEntities_.front());

    if (isSnapMode(snapMode_)) {
        point = snapPoint_;
    } else {
        snapMode_ = 0;
        snapPoint_ = kFarPoint;
    }
    // No snap before and no snap now both give the far point, so a cursor moving over empty space
    // asks for no redraw.
    const bool moved = !snapPoint_.isEqualTo(oldPoint);
    return moved || centersChanged_;
}

void OdBaseSnapManager::selectUnderCursor(const OdGePoint2d& center, double aperture) {
    pickedEntities_.clear();
    const OdGePoint2d low(center.x - aperture, center.y - aperture), high(center.x + aperture, center.y + aperture);
    // the crosses at remembered centres are snapped to as centres
    if (enabledSnapModes() & modeBit(3)) {
        for (const CenterMark& mark : centerHistory_) {
            const OdGePoint2d at = toDevice(mark.point);
            // The horizontal and vertical arms are tested against the pick box separately, as two
            // lines. With the cursor at (100,100) and an aperture of 10, a centre at (114,100) is
            // touched, because its arm reaches back to 109. The distance test then still refuses
            // it, as 14 is beyond the radius.
            const bool across =
                at.y >= low.y && at.y <= high.y && at.x + kCrossArm >= low.x && at.x - kCrossArm <= high.x;
            const bool upright =
                at.x >= low.x && at.x <= high.x && at.y + kCrossArm >= low.y && at.y - kCrossArm <= high.y;
            const bool touched = across || upright;
            if (touched) keepsOrAcceptsCandidate(3, mark.point);
        }
    }
    // Without a database the ids along a found path cannot be looked up, so only the remembered
    // centres take part.
    if (!database_) return;
    PickCollector collector(*database_, pickedEntities_);
    const OdGePoint2d corners[2] = {low, high};
    view_->select(corners, 2, &collector, OdGsView::kCrossing, aperture);
}

// Asks the entity for its points in one enabled mode after another and lets them compete for the
// snap. The entity works in its own coordinates, so the cursor goes in through the inverse
// transform and the answers come back through the transform itself.
void OdBaseSnapManager::examine(const PickedEntity& picked) {
    const OdGeMatrix3d& toWorld = picked.modelToWorld;
    const bool nested = !toWorld.isEqualTo(OdGeMatrix3d::kIdentity);
    const OdGePoint3d pickPoint = toWorld.inverse() * cursor_;
    const OdGeMatrix3d viewXform = view_->viewingMatrix();
    // perpendicular and tangent points need a point to measure from, which a snap has not
    const unsigned modes = enabledSnapModes() & ~(modeBit(8) | modeBit(9));
    OdDbEntityPtr entity = OdDbEntity::cast(picked.subent.path.front().safeOpenObject().get());
    if (!entity) throw OdError(eNotThatKindOfClass, OdString(L"the object under the cursor is not an entity"));
    // Modes run in ascending order and acceptCandidate() wants a strictly nearer point, so when
    // two modes give the same point the lower number keeps it.
    for (int mode = 1; mode <= 10; ++mode) {
        if (!(modes & modeBit(mode))) continue;
        const auto osnap = static_cast<OdDb::OsnapMode>(mode);
        const OdResult result = nested
                                    ? entity->getOsnapPoints(osnap, picked.subent.marker, pickPoint,
                                                             OdGePoint3d::kOrigin, viewXform, scratchPoints_, toWorld)
                                    : entity->getOsnapPoints(osnap, picked.subent.marker, pickPoint,
                                                             OdGePoint3d::kOrigin, viewXform, scratchPoints_);
        if (result == eOk) {
            for (const OdGePoint3d& own : scratchPoints_) {
                const OdGePoint3d world = toWorld * own;
                acceptCandidate(mode, world);
                // A centre is remembered even when it did not win the snap, so its cross can be
                // aimed at afterwards.
                if (mode == 3) {
                    recordCenter(picked.subent, world);
                    centersChanged_ = true;
                }
            }
        }
        // Cleared after a failed call as well, so points left by one mode are not taken for those
        // of the next.
        scratchPoints_.clear();
    }
}

// Keeps one mark per entity path and marker, the first one recorded. When the list is full the
// oldest mark makes room; finding a known centre again does not move it to the back.
void OdBaseSnapManager::recordCenter(const SnapSubent& subent, const OdGePoint3d& point) {
    for (const CenterMark& mark : centerHistory_)
        if (mark.subent == subent) return;
    if (centerHistory_.size() >= kMaxCenters) centerHistory_.erase(centerHistory_.begin());
    centerHistory_.push_back({subent, point});
}

bool OdBaseSnapManager::loadCenters(OdRxObject* object) {
    // The old marks go even when the object turns out not to be a database; in that case the
    // previous database stays set.
    centerHistory_.clear();
    OdDbDatabasePtr database = OdDbDatabase::cast(object);
    if (!database) return false;
    database_ = database;
    OdDbObjectId spaceId = database->currentLayoutId();
    OdSmartPtr<OdDbLayout> layout = OdDbLayout::cast(spaceId.openObject().get());
    // Without a layout, model space is used.
    OdDbObjectId blockId = layout ? layout->getBlockTableRecordId() : database->getModelSpaceId();
    // a sheet whose model-space viewport is active snaps in model space
    if (blockId != database->getModelSpaceId() && layout && layout->overallVportId() != database->activeViewportId())
        blockId = database->getModelSpaceId();
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.safeOpenObject().get());
    if (block) collectBlockCenters(*block, OdGeMatrix3d::kIdentity, 0);
    return true;
}

// Walks a block and the blocks it refers to, adding marks until the list is full. Depth runs from
// 0 to kMaxBlockDepth, which also ends a block that contains itself.
void OdBaseSnapManager::collectBlockCenters(const OdDbBlockTableRecord& block, const OdGeMatrix3d& transform,
                                            int depth) {
    // the block's own list, not an iterator's copy of it: a space of many entities would take
    // fresh memory for the copy, and only the first few centres are wanted
    const OdDbBlockTableRecord::EntityIds& ids = block.entityIds();
    for (std::size_t i = 0; i < ids.size() && centerHistory_.size() < kMaxLoadedCenters; ++i) {
        if (ids[i].isErased() || !ids[i].isValid()) continue;
        OdDbEntityPtr entity = OdDbEntity::cast(ids[i].openObject().get());
        if (!entity) continue;
        if (OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::cast(entity.get())) {
            OdDbBlockTableRecordPtr inner =
                OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject().get());
            // The outer transform stays on the left, so a nested centre passes through its
            // innermost reference first, as in PickCollector.
            if (inner && depth < kMaxBlockDepth)
                collectBlockCenters(*inner, transform * reference->blockTransform(), depth + 1);
            // A reference contributes the centres of its contents and is not asked for points of
            // its own.
            continue;
        }
        scratchPoints_.clear();
        // No cursor is involved yet, so the origin and the identity take the place of the pick
        // point and the view.
        if (entity->getOsnapPoints(OdDb::kOsModeCen, 0, OdGePoint3d::kOrigin, OdGePoint3d::kOrigin,
                                   OdGeMatrix3d::kIdentity, scratchPoints_) == eOk)
            for (const OdGePoint3d& own : scratchPoints_) {
                // Checked again for each point because one entity may return several; the loop
                // condition alone could overshoot the limit.
                if (centerHistory_.size() >= kMaxLoadedCenters) break;
                // Added directly and not through recordCenter(), so an entity reached through two
                // references gets a mark at both places.
                centerHistory_.push_back({{{entity->objectId()}, 0}, transform * own});
            }
        scratchPoints_.clear();
    }
}

namespace {

// One stroke of a marker, in pixels about the snap point, y up; an outline closes.
struct MarkerStroke {
    bool outline;
    std::vector<OdGePoint2d> points;
};

// Most shapes are drawn twice, one pixel apart, which gives lines two pixels thick. The table for
// centres is empty because markerCircle() supplies their shape.
const std::vector<MarkerStroke>& markerStrokes(int mode) {
    static const std::vector<MarkerStroke> kEnd = {{true, {{5, 5}, {-5, 5}, {-5, -5}, {5, -5}}},
                                                   {true, {{6, 6}, {-6, 6}, {-6, -6}, {6, -6}}}};
    static const std::vector<MarkerStroke> kMid = {{true, {{-6, -3}, {0, 7}, {6, -3}}},
                                                   {true, {{-7, -4}, {0, 8}, {7, -4}}}};
    static const std::vector<MarkerStroke> kCenter = {};
    static const std::vector<MarkerStroke> kQuadrant = {{true, {{0, -5}, {-5, 0}, {0, 5}, {5, 0}}},
                                                        {true, {{0, -6}, {-6, 0}, {0, 6}, {6, 0}}}};
    static const std::vector<MarkerStroke> kPerpendicular = {{false, {{-5, 6}, {-5, -5}, {6, -5}}},
                                                             {false, {{-6, 6}, {-6, -6}, {6, -6}}},
                                                             {false, {{-5, 0}, {0, 0}, {0, -5}}},
                                                             {false, {{-6, 1}, {1, 1}, {1, -5}}}};
    static const std::vector<MarkerStroke> kTangent = {{false, {{-5, 5}, {5, 5}}}, {false, {{-5, 6}, {5, 6}}}};
    // The corners are listed crosswise, so the closed outline runs along the top, down a diagonal,
    // along the bottom and back up: an hourglass.
    static const std::vector<MarkerStroke> kNearest = {{true, {{5, 5}, {-5, 5}, {5, -5}, {-5, -5}}},
                                                       {true, {{6, 6}, {-6, 6}, {6, -6}, {-6, -6}}}};
    // The first two outlines have two points each and so draw as the diagonals of the square that
    // follows.
    static const std::vector<MarkerStroke> kOther = {
        {true, {{-5, 5}, {5, -5}}}, {true, {{-5, -5}, {5, 5}}}, {true, {{6, 6}, {-6, 6}, {-6, -6}, {6, -6}}}};
    switch (mode) {
        case 1: return kEnd;
        case 2: return kMid;
        case 3: return kCenter;
        case 5: return kQuadrant;
        case 8: return kPerpendicular;
        case 9: return kTangent;
        case 10: return kNearest;
        // Of the modes snap() tries, 4, 6 and 7 end up here and share the crossed square.
        default: return kOther;
    }
}

// Radius in pixels of the circle a marker has (centre and tangent), else 0.
double markerCircle(int mode) { return mode == 3 ? 7.0 : mode == 9 ? 5.0 : 0.0; }

void applyColor(OdGiSubEntityTraits& traits, const OdCmEntityColor& color) {
    if (color.isByColor())
        traits.setTrueColor(color.rgb());
    else
        traits.setColor(std::uint16_t(color.colorIndex()));
}

// The centre of the device pixel a point falls in: marks drawn about it keep their one-pixel
// lines sharp.
OdGePoint2d pixelCentre(const OdGeMatrix3d& toDevice, const OdGePoint3d& world) {
    // A point at (12.3, 7.9) gives (12.5, 7.5).
    const OdGePoint3d d = toDevice * world;
    return {std::floor(d.x) + 0.5, std::floor(d.y) + 0.5};
}

// Draws strokes given in pixels about a device point, as geometry on the view's plane.
void drawStrokes(OdGiWorldDraw& wd, const OdAffine2d& toWorld, const OdGePoint2d& at,
                 const std::vector<MarkerStroke>& strokes) {
    for (const MarkerStroke& stroke : strokes) {
        std::vector<OdGePoint3d> world;
        for (const OdGePoint2d& p : stroke.points) {
            // Strokes have y up while device y grows downwards, hence the subtraction: about
            // (12.5, 7.5), the stroke point (0, 7) lands on device (12.5, 0.5).
            const OdTextPoint w = toWorld.apply({at.x + p.x, at.y - p.y});
            world.emplace_back(w.x, w.y, 0.0);
        }
        if (stroke.outline)
            wd.geometry().polygon(int(world.size()), world.data());
        else
            wd.geometry().polyline(int(world.size()), world.data());
    }
}

}  // namespace

bool OdBaseSnapManager::worldDraw(OdGiWorldDraw* wd) const {
    // marks are sized in pixels, so only a view being drawn can place them
    const OdGsView* view = wd->viewport();
    if (!view) return false;
    // marks are placed on the view's plane by pixels, not projected from the world
    wd->setProjection({});
    // The full matrix takes world points to pixels; the inverse of the flat transform below brings
    // pixel positions back onto the view's plane.
    const OdGeMatrix3d worldToDevice = view->worldToDeviceMatrix();
    const OdAffine2d toDevice = view->worldToDevice2d();
    const OdAffine2d toWorld = toDevice.inverse();
    OdGiSubEntityTraits& traits = wd->subEntityTraits();
    // Marks are outlines, so the closed polygons must not be filled and hide the drawing beneath.
    traits.setFillType(kOdGiFillNever);
    if (isSnapMode(snapMode_)) {
        applyColor(traits, markerColor());
        const OdGePoint2d at = pixelCentre(worldToDevice, snapPoint_);
        drawStrokes(*wd, toWorld, at, markerStrokes(snapMode_));
        if (const double radius = markerCircle(snapMode_); radius > 0) {
            const OdTextPoint centre = toWorld.apply({at.x, at.y});
            // Dividing by the scale turns the pixel radius into units of the plane: at 10 pixels a
            // unit, 7 becomes 0.7.
            wd->geometry().circle({centre.x, centre.y, 0.0}, radius / toDevice.scale(), OdGeVector3d::kZAxis);
        }
    }
    applyColor(traits, centerMarkColor());
    static const std::vector<MarkerStroke> kCross = {{true, {{0, kCrossArm}, {0, -kCrossArm}}},
                                                     {true, {{kCrossArm, 0}, {-kCrossArm, 0}}}};
    // The crosses are drawn whether or not there is a current snap.
    for (const CenterMark& mark : centerHistory_)
        drawStrokes(*wd, toWorld, pixelCentre(worldToDevice, mark.point), kCross);
    return true;
}
