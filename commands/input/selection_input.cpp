// The command context's selection: cycles of picks with an implied window, the selection
// keywords, rectangles from a first corner, and merging found sets into a result through the
// filters, with the highlighting that shows the result in the views.

#include <cmath>

#include "commands/input/ex_db_command_context.h"
#include "commands/trackers/polyline_selection_tracker.h"
#include "drawing/active_space.h"
#include "foundation/format.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/db/res_buf.h"
#include "platform/drawingsdk/ed/ed_input_errors.h"
#include "platform/drawingsdk/rx/rx_variant.h"

namespace {

using Mode = OdDbVisualSelection::Mode;

// Bits of the options argument of select and merge. Some change during a run, because the keywords
// Add, Remove, Multiple, Auto and Single set or clear kRemove and kSingle.
enum SelectOption {
    kUseLastPoint = 0x1,
    kNoImpliedWindow = 0x2,
    kIgnorePickfirst = 0x4,
    kSingle = 0x8,
    kEmptyEndsWithEmptySet = 0x10,
    kRemove = 0x20,
    kKeepHighlighted = 0x40,
    kAnySpace = 0x80,
    kNonEntities = 0x100,
    kPaperViewport = 0x200,
    kSubentsWithCtrl = 0x400,
    kLockedLayers = 0x800,
    kSubents = 0x1000,
    // These two reuse the flag values of the point request. A cycle always sends both to getPoint,
    // so the caller's own bits only decide whether the cycle rethrows what it caught.
    kPassOtherInput = OdEdBaseUserIO::kInpThrowOther,
    kPassEmptyInput = OdEdBaseUserIO::kInpThrowEmpty,
};

// Points of selection requests: no limits check, non-empty; 8 adds the frame from the last point.
constexpr int kPickOptions = 3;
constexpr int kFrameOptions = 0xB;

// Stands in when the caller passes an empty prompt; the keyword list below does the same for empty
// keywords.
const wchar_t kDefaultPrompt[] = L"Select objects:";
const wchar_t kDefaultKeywords[] =
    L"Window Last Crossing BOX ALL Fence WPolygon CPolygon Group Add Remove Multiple Previous Undo Auto Single";
// The values are positions in kDefaultKeywords, since runKeyword switches on the index the request
// reports. Fence is the sixth word and so 5. A word added or moved in one list must be added or
// moved in the other.
enum Keyword {
    kWindow,
    kLast,
    kCrossing,
    kBox,
    kAll,
    kFence,
    kWPolygon,
    kCPolygon,
    kGroup,
    kAdd,
    kRemoveKeyword,
    kMultiple,
    kPrevious,
    kUndo,
    kAuto,
    kSingleKeyword
};
// Number of objects a loop handles between two calls of pageObjects, so that a walk over a large
// drawing gives the database regular chances to page.
constexpr size_t kPageEvery = 200;

// Highlighting stops at this many entities: the drawing's host services say how many (100
// without a drawing or a positive answer). Asked at every use, so a host that changes the
// setting is heard at once.
size_t GripObjectLimit(const OdDbDatabase* database) {
    const OdDbHostAppServices* services = database ? database->appServices() : nullptr;
    const int limit = services ? services->getGRIPOBJLIMIT() : OdDbHostAppServices::kDefaultGripObjLimit;
    // Zero and negative answers are replaced before the cast, because -1 turned into size_t would
    // be a huge limit.
    return static_cast<size_t>(limit > 0 ? limit : OdDbHostAppServices::kDefaultGripObjLimit);
}

// Climbs from the entity's owner through block references until it reaches the space. For a line
// in a block inserted in model space, the owner is the block, the reference's owner is model
// space, and the answer is false.
bool NotInSpace(const OdDbEntity& entity, const OdDbObjectId& space, int depth = 0) {
    if (entity.ownerId() == space) return false;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(entity.ownerId().openObject().get());
    // An owner that is not a block record ends the climb as not in the space. The depth bound ends
    // it for blocks that lead back to each other, which would otherwise recurse without end.
    if (!block || depth > 64) return true;
    std::vector<OdDbObjectId> references;
    block->getBlockReferenceIds(references, true);
    for (const OdDbObjectId& id : references)
        if (OdDbEntityPtr reference = OdDbEntity::cast(id.openObject().get()))
            return NotInSpace(*reference, space, depth + 1);
    return true;
}

// Number 1 is the viewport of the paper space sheet itself, not one the user placed on it, so
// merge keeps it out unless kPaperViewport is given.
bool IsPaperViewport(const OdDbObject& object) {
    const OdDbViewport* viewport = dynamic_cast<const OdDbViewport*>(&object);
    return viewport && viewport->number() == 1;
}

// The message of a count, or nothing for none.
void PutCount(OdDbUserIO& io, size_t count, const wchar_t* one, const wchar_t* many) {
    if (count == 1)
        io.putString(one);
    else if (count > 1)
        io.putString(FormatWString(many, static_cast<int>(count)));
}

// Segments a-b and c-d cross or touch (in the plane).
bool SegmentsMeet(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c, const OdGePoint2d& d) {
    constexpr double tol = 1e-10;
    // Signed double area of the triangle o, p, q; its sign tells on which side of the line o-p the
    // point q lies.
    auto cross = [](const OdGePoint2d& o, const OdGePoint2d& p, const OdGePoint2d& q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    auto onSegment = [&](const OdGePoint2d& p, const OdGePoint2d& q, const OdGePoint2d& r) {
        return std::min(p.x, q.x) - tol <= r.x && r.x <= std::max(p.x, q.x) + tol && std::min(p.y, q.y) - tol <= r.y &&
               r.y <= std::max(p.y, q.y) + tol;
    };
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // A true crossing needs each segment's ends on opposite sides of the other. For (0,0)-(10,0)
    // and (5,-5)-(5,5), d1 and d2 are 50 and -50, d3 and d4 are -50 and 50, so they cross.
    if (((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)) && ((d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol)))
        return true;
    // An area near zero puts the point on the other segment's line. The extent check then tells
    // touching segments from ones that lie on the same line but apart.
    return (std::abs(d1) <= tol && onSegment(c, d, a)) || (std::abs(d2) <= tol && onSegment(c, d, b)) ||
           (std::abs(d3) <= tol && onSegment(a, b, c)) || (std::abs(d4) <= tol && onSegment(a, b, d));
}

// Returns the vector unchanged with ok false when it is too short to have a direction, which
// avoids a division by zero. Callers must test ok before using the result.
OdGeVector3d Normalised(const OdGeVector3d& v, bool& ok) {
    const double length = v.length();
    ok = length > 1e-12;
    return ok ? v / length : v;
}

// Whether the candidate may follow the polygon's points without its edges crossing.
bool PolygonAccepts(const std::vector<OdGePoint3d>& p, const OdGePoint3d& q) {
    const size_t n = p.size();
    // With two points the candidate only completes a triangle, whose edges meet at nothing but
    // their shared corners.
    if (n < 3) return true;
    OdGeVector3d s1, s2;
    // Sums the normals of the triangles fanned out from p[0]. Those that agree with the running
    // sum go to s1 and the opposed ones to s2, so a direction remains in s2 even when the two
    // cancel out.
    for (size_t i = 0; i + 2 < n; ++i) {
        const OdGeVector3d c = (p[i + 2] - p[0]).crossProduct(p[i + 1] - p[0]);
        if (s1.dotProduct(c) >= 0)
            s1 = s1 + c;
        else
            s2 = s2 + c;
    }
    bool ok = false;
    OdGeVector3d normal = Normalised(s1 + s2, ok);
    if (!ok) normal = Normalised(s2, ok);
    // All points lie on one line, so there is no plane to test in and the candidate is accepted.
    if (!ok) return true;
    OdGeVector3d xAxis;
    bool xOk = false;
    // The first edge with a usable length gives the x axis; repeated points at the start are
    // passed over.
    for (size_t i = 0; i + 1 < n && !xOk; ++i) xAxis = Normalised(p[i + 1] - p[i], xOk);
    if (!xOk) return true;
    bool yOk = false;
    const OdGeVector3d yAxis = Normalised(normal.crossProduct(xAxis), yOk);
    if (!yOk) return true;
    // Coordinates in the polygon's own plane, so the test also works for polygons that are not
    // parallel to the world XY plane. The picture may come out mirrored, which does not change
    // whether edges cross.
    auto flat = [&](const OdGePoint3d& point) {
        const OdGeVector3d v = point.asVector();
        return OdGePoint2d(xAxis.dotProduct(v), yAxis.dotProduct(v));
    };
    std::vector<OdGePoint2d> plane;
    for (const OdGePoint3d& point : p) plane.push_back(flat(point));
    const OdGePoint2d candidate = flat(q);
    // Number of corners once the candidate is counted in.
    const size_t m = n + 1;
    // Tests the new edge from the last point to the candidate. The edge just before it is left out
    // because both share the last point and would always touch. With three points only the edge
    // 0-1 is tested.
    for (size_t j = 0; j + 4 <= m; ++j)
        if (SegmentsMeet(plane[n - 1], candidate, plane[j], plane[j + 1])) return false;
    // Tests the closing edge from the candidate back to the first point. It starts at edge 1-2
    // because edge 0-1 shares the first point. With three points only edge 1-2 is tested.
    for (size_t k = 1; k + 3 <= m; ++k)
        if (SegmentsMeet(plane[0], candidate, plane[k], plane[k + 1])) return false;
    return true;
}

}  // namespace

// One run of select: the options it changes as it goes and what it needs at every cycle.
class ExDbCommandContext::SelectionRun {
public:
    SelectionRun(ExDbCommandContext& context, int options, const OdString& prompt, const OdString& keywords,
                 OdSSetTracker* tracker, std::vector<OdGePoint3d>* points)
        : context_(context), options_(options), prompt_(prompt), keywords_(keywords), tracker_(tracker),
          points_(points) {}

    // kDone ends select if kSingle is set and otherwise leads to another cycle. kSingleEntered is
    // separate because the Single keyword has just set kSingle, and kDone would end the selection
    // before anything was picked.
    enum class Cycle { kDone, kSingleEntered, kEndSelect };

    // Makes one request and merges what it leads to. Keywords, other text and empty answers arrive
    // as exceptions, and the handlers turn them into a merge, a changed option, the end of the
    // selection or a rethrow to the caller.
    Cycle cycle(OdDbSelectionSet* result) {
        sub_ = (options_ & (kSubentsWithCtrl | kSubents)) != 0;
        try {
            OdGePoint3d pick;
            if (options_ & kUseLastPoint) {
                pick = context_.getLASTPOINT();
                // The last point serves for one cycle only; with the bit left set, every further
                // cycle would pick there again without asking.
                options_ &= ~kUseLastPoint;
            } else {
                pick = ask(prompt_, kPickOptions | kPassOtherInput | kPassEmptyInput, keywords_);
            }
            if (points_) points_->push_back(pick);
            // With kSubentsWithCtrl alone, sub-entities are searched only if Ctrl is down when the
            // point arrives. kSubents searches them without the key.
            if (!ctrl() && !(options_ & kSubents)) sub_ = false;
            bool changed = merge(result, find({pick}, OdDbVisualSelection::kPoint, sub_));
            // The implied window opens when the pick changed nothing, which covers a tracker's
            // refusal and an entity already in the result as well as a pick on empty space.
            if (!changed && !(options_ & kNoImpliedWindow)) {
                // A pick that brought no sub-entity is tried once more on whole entities before
                // the window opens.
                if (sub_ && (options_ & kSubents))
                    changed = merge(result, find({pick}, OdDbVisualSelection::kPoint, false));
                if (!changed) merge(result, context_.box(pick, sub_));
            }
            return Cycle::kDone;
        } catch (const OdEdKeyword& keyword) {
            // Indexes into a caller's own list mean nothing to runKeyword, so such keywords go
            // back to the caller.
            if (ownKeywords_) throw;
            return runKeyword(result, keyword.keywordIndex());
        } catch (const OdEdOtherInput& other) {
            // Typed text that is neither a point nor a keyword is tried as an expression, and the
            // objects it returns are merged like a pick.
            if (context_.evaluateExpression(other.string())) {
                merge(result, expressionSet());
                return Cycle::kDone;
            }
            if (options_ & kPassOtherInput) throw;
            return Cycle::kDone;
        } catch (const OdEdEmptyInput&) {
            // An empty answer ends the selection once something is selected, or at once with
            // kEmptyEndsWithEmptySet. Otherwise it goes to the caller if wanted, or the cycle just
            // counts as done.
            if (result->numEntities() > 0 || (options_ & kEmptyEndsWithEmptySet)) return Cycle::kEndSelect;
            if (options_ & kPassEmptyInput) throw;
            return Cycle::kDone;
        }
    }

    // Passes the options as they stand now, so a Remove or Add entered earlier in the run governs
    // this merge.
    bool merge(OdDbSelectionSet* result, const OdDbSelectionSet* set) {
        return context_.merge(result, options_, set, tracker_, &context_);
    }
    int options() const { return options_; }
    void setOwnKeywords(bool own) { ownKeywords_ = own; }

private:
    // Reads the key at the moment of the call, so it has to be asked right after a point has
    // arrived.
    bool ctrl() { return (context_.baseIO()->getKeyState() & OdEdBaseIO::kControlIsDown) != 0; }

    // A point; the run ended by the user ends the selection, never asks again.
    OdGePoint3d ask(const OdString& prompt, int options, const OdString& keywords = OdString(),
                    OdEdPointTracker* tracker = nullptr) {
        const OdGePoint3d point = context_.getPoint(prompt, options, nullptr, keywords, tracker);
        // A point can come back even though the user pressed Esc, so the running state is checked
        // before the point is used.
        if (!context_.IsRunning()) throw OdEdCancel();
        return point;
    }

    // Relies on select having refused a missing drawing before the run was created.
    OdDbSelectionSetPtr find(const std::vector<OdGePoint3d>& points, Mode mode, bool sub) {
        OdDbDatabase* database = context_.drawing();
        return OdDbSelectionSet::select(database->activeViewportId(), points, mode, sub);
    }

    // Handles the words of kDefaultKeywords only. Some select at once, while Add, Remove,
    // Multiple, Auto and Single merely change options_ for the merges and loop checks that follow.
    Cycle runKeyword(OdDbSelectionSet* result, int index) {
        switch (index) {
            case kWindow: merge(result, corners(OdDbVisualSelection::kWindow)); break;
            case kCrossing: merge(result, corners(OdDbVisualSelection::kCrossing)); break;
            case kLast: merge(result, spaceEntities(true)); break;
            case kAll: merge(result, spaceEntities(false)); break;
            case kBox: {
                const OdGePoint3d first = ask(L"Specify first corner:", kPickOptions);
                if (!ctrl()) sub_ = false;
                merge(result, context_.box(first, sub_));
                break;
            }
            case kFence: {
                std::vector<OdGePoint3d> points = polyline(false);
                // A fence needs at least one segment, so a single point followed by an empty
                // answer merges nothing. The polygons below need three points for the same reason.
                if (points.size() >= 2) merge(result, find(points, OdDbVisualSelection::kFence, sub_));
                break;
            }
            case kWPolygon:
            case kCPolygon: {
                std::vector<OdGePoint3d> points = polyline(true);
                if (points.size() >= 3)
                    merge(result,
                          find(points, index == kWPolygon ? OdDbVisualSelection::kWPoly : OdDbVisualSelection::kCPoly,
                               sub_));
                break;
            }
            case kGroup:
            case kUndo: context_.putError(L"Not Yet Implemented"); break;
            case kAdd: options_ &= ~kRemove; break;
            case kRemoveKeyword: options_ |= kRemove; break;
            case kMultiple: options_ &= ~kSingle; break;
            case kPrevious: merge(result, context_.previousSelection()); break;
            case kAuto: options_ &= ~(kRemove | kSingle); break;
            case kSingleKeyword: options_ |= kSingle; return Cycle::kSingleEntered;
            default: break;
        }
        return Cycle::kDone;
    }

    // Unlike box, the mode is fixed by the keyword.
    OdDbSelectionSetPtr corners(Mode mode) {
        const OdGePoint3d first = ask(L"Specify first corner:", kPickOptions);
        if (!ctrl()) sub_ = false;
        const OdGePoint3d second = ask(L"Specify opposite corner:", kFrameOptions);
        return find({first, second}, mode, sub_);
    }

    // Fence or polygon points until an empty answer; "Undo" takes the last one back.
    std::vector<OdGePoint3d> polyline(bool polygon) {
        // The tracker gets the address of this vector, so points is declared first and outlives
        // the local tracker pointer.
        std::vector<OdGePoint3d> points;
        OdEdPointTrackerPtr tracker =
            polygon ? PolygonSelectionTracker::create(&points) : PolylineSelectionTracker::create(&points);
        auto* drawn = dynamic_cast<GraphTrackerBase*>(tracker.get());
        // Has to run after each change to points, since the tracker's drawing is redone only when
        // its model is told that it is out of date.
        auto changed = [&] {
            if (drawn && drawn->model()) drawn->model()->invalidate(drawn);
        };
        const wchar_t* firstPrompt = polygon ? L"First polygon point:" : L"Specify first fence point:";
        const wchar_t* nextPrompt = polygon ? L"Specify endpoint of line:" : L"Specify next fence point:";
        for (;;) {
            // Undo can empty the list, and then the first point is asked again with its own prompt
            // and without the Undo keyword. Inside the try block there is therefore at least one
            // point, so pop_back has something to remove.
            if (points.empty()) points.push_back(ask(firstPrompt, kPickOptions));
            // Reads Ctrl after each answer. Once a point was given without it, sub_ stays false
            // for the rest of the cycle.
            if (!ctrl()) sub_ = false;
            try {
                const OdGePoint3d next = ask(nextPrompt, kPickOptions | kPassEmptyInput, L"Undo", tracker.get());
                // A refused point is not stored, so the next request continues from the last
                // accepted one.
                if (polygon && !PolygonAccepts(points, next)) {
                    context_.putError(L"Invalid point, polygon segments cannot intersect.");
                    continue;
                }
                points.push_back(next);
                changed();
            } catch (const OdEdKeyword&) {
                points.pop_back();
                changed();
            } catch (const OdEdEmptyInput&) {
                return points;
            }
        }
    }

    // The last or every entity of the current space that is visible on a shown layer.
    OdDbSelectionSetPtr spaceEntities(bool lastOnly) {
        OdDbDatabase* database = context_.drawing();
        OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(database);
        OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(GetActiveSpaceId(database).openObject().get());
        size_t visited = 0;
        // For the last entity the walk starts at the end and steps backwards, so the first one to
        // pass the checks is the wanted one and the loop can stop there.
        for (OdDbObjectIteratorPtr it = space->newIterator(!lastOnly); !it->done(); it->step(!lastOnly)) {
            if (++visited % kPageEvery == 0) database->pageObjects();
            OdDbEntityPtr entity = it->entity();
            if (!entity || entity->visibility() != OdDb::kVisible) continue;
            OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject().get());
            // Entities on locked layers are kept here; merge filters them and counts them in its
            // message.
            if (layer && (layer->isFrozen() || layer->isOff())) continue;
            set->append(it->objectId(), OdDbVisualSelection::kPoint);
            if (lastOnly) break;
        }
        return set;
    }

    // The objects the evaluated expression left as the function result.
    OdDbSelectionSetPtr expressionSet() {
        OdDbDatabase* database = context_.drawing();
        OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(database);
        // The result is a chain of buffers. A result of another type casts to null and gives an
        // empty set, and handles that lead to no object are skipped.
        for (OdResBufPtr rb = OdResBuf::cast(context_.result().get()); rb; rb = rb->next()) {
            const OdDbObjectId id = database->getOdDbObjectId(rb->getHandle());
            if (!id.isNull()) set->append(id, OdDbVisualSelection::kPoint);
        }
        return set;
    }

    ExDbCommandContext& context_;
    // Starts as the caller's options and then changes with keywords and the used last point, so
    // select reads it back through options() and not from its own argument.
    int options_;
    OdString prompt_;
    OdString keywords_;
    // The tracker and the point list belong to the caller, may be null, and must outlive the run.
    OdSSetTracker* tracker_;
    std::vector<OdGePoint3d>* points_;
    bool ownKeywords_ = false;
    // Whether the current cycle looks for sub-entities. Each cycle starts it from the options, and
    // within a cycle it only goes from true to false.
    bool sub_ = false;
};

// Takes the pickfirst set if it may, and otherwise starts from the default value and runs cycles
// until one ends the selection. The loop returns the result, and a cancel or input meant for the
// caller leaves as an exception.
OdDbSelectionSetPtr ExDbCommandContext::select(const OdString& prompt, int options,
                                               const OdDbSelectionSet* defaultValue, const OdString& keywords,
                                               OdSSetTracker* tracker, std::vector<OdGePoint3d>* points) {
    OdDbDatabase* database = drawing();
    if (!database) throw OdError(eNoDatabase, OdString(L"there is no drawing to select in"));
    OdDbSelectionSetPtr result = OdDbSelectionSet::createObject(database);

    OdDbSelectionSetPtr picked = pickfirst();
    // The pickfirst set is used up by any select, even one that ignores it, so it cannot turn up
    // in a later one.
    setPickfirst(nullptr);
    if (picked && picked->numEntities() > 0 && !defaultValue && !(options & kIgnorePickfirst)) {
        // kRemove is masked out because the result is still empty and removing from it would drop
        // the whole set. The default value below is merged the same way.
        merge(result, options & ~kRemove, picked, tracker, this);
        return result;
    }

    SelectionRun run(*this, options, prompt.isEmpty() ? OdString(kDefaultPrompt) : prompt,
                     keywords.isEmpty() ? OdString(kDefaultKeywords) : keywords, tracker, points);
    run.setOwnKeywords(!keywords.isEmpty());
    if (defaultValue) merge(result, options & ~kRemove, defaultValue, tracker, this);
    try {
        for (;;) {
            const SelectionRun::Cycle cycle = run.cycle(result);
            if (cycle == SelectionRun::Cycle::kEndSelect) break;
            // Reads the options after the cycle because a keyword may have changed them. After
            // Single, the keyword's own cycle goes on and the next finished one stops here.
            if (cycle == SelectionRun::Cycle::kDone && (run.options() & kSingle)) break;
        }
    } catch (const OdEdCancel&) {
        highlight(result, false);
        throw;
    }
    if (!(run.options() & kKeepHighlighted) && result->numEntities() < GripObjectLimit(database))
        highlight(result, false);
    // Reached only when the selection ends normally; an empty result replaces the previous
    // selection too.
    setPreviousSelection(result);
    return result;
}

OdDbSelectionSetPtr ExDbCommandContext::box(const OdGePoint3d& firstCorner, bool subentities) {
    // Sets the frame key for the length of the request. The destructor clears it even when
    // getPoint or the check after it throws, so later requests do not find it set.
    struct FrameKey {
        ExDbCommandContext& context;
        explicit FrameKey(ExDbCommandContext& c) : context(c) {
            context.setArbitraryData(kEnhRectFrameKey, OdRxVariantValue::createObject(OdVariant(true)));
        }
        ~FrameKey() { context.setArbitraryData(kEnhRectFrameKey, nullptr); }
    } key(*this);
    // The first corner is not handed to the request; the frame it draws starts at the last point.
    const OdGePoint3d opposite = getPoint(L"Specify opposite corner:", kFrameOptions);
    if (!IsRunning()) throw OdEdCancel();
    return OdDbSelectionSet::select(drawing()->activeViewportId(), {firstCorner, opposite}, OdDbVisualSelection::kBox,
                                    subentities);
}

// Brings each entry of the set into or out of the result, subject to the filters and the tracker,
// and returns whether the result changed. Without a userIO it works silently, and a null set
// changes nothing.
bool ExDbCommandContext::merge(OdDbSelectionSet* result, int options, const OdDbSelectionSet* set,
                               OdSSetTracker* tracker, OdDbUserIO* userIO) {
    if (!set) return false;
    // Reports the size before filtering, so with three found and two on a locked layer it still
    // says 3.
    if (userIO) userIO->putString(FormatWString(L"%d found", static_cast<int>(set->numEntities())));
    // Sizes before the loop. They decide on highlighting for the whole merge and show at the end
    // whether anything changed.
    const size_t r0 = result->numEntities(), s0 = set->numEntities(), q0 = result->subentCount(OdDbObjectId());
    OdDbDatabase* database = drawing();
    const size_t limit = GripObjectLimit(database);
    bool adding = !(options & kRemove);
    // Shift turns the direction around, so with kRemove set a pick with Shift down adds.
    if (baseIO() && (baseIO()->getKeyState() & OdEdBaseIO::kShiftIsDown)) adding = !adding;
    // A null id switches the space filter off.
    const OdDbObjectId space = database && !(options & kAnySpace) ? GetActiveSpaceId(database) : OdDbObjectId();

    size_t notEntities = 0, notInSpace = 0, locked = 0, paperViewports = 0, counted = 0;
    for (OdDbSelectionSetIteratorPtr entry = set->newIterator(); !entry->done(); entry->next()) {
        const OdDbObjectId id = entry->objectId();
        bool selected = result->isMember(id);
        // An entity counts as selected here only if all the entry's sub-entities are in the result
        // too, so a new part of an entity already selected can still be added.
        if (selected && (options & kSubentsWithCtrl))
            for (size_t i = 0; i < entry->subentCount(); ++i)
                selected = selected && result->isMember(entry->getSubentity(i));
        // The entry is already in the wanted state. Skipping it before the filters also keeps it
        // out of the message counts.
        if (selected == adding) continue;

        if (database) {
            OdDbObjectPtr object = id.openObject();
            OdDbEntityPtr entity = OdDbEntity::cast(object.get());
            if (entity) {
                OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject().get());
                if (layer && layer->isLocked() && !(options & kLockedLayers)) {
                    ++locked;
                    continue;
                }
                if (!space.isNull() && NotInSpace(*entity, space)) {
                    ++notInSpace;
                    continue;
                }
                if (IsPaperViewport(*entity) && !(options & kPaperViewport) && paperViewports == 0) {
                    ++paperViewports;
                    continue;
                }
            } else if (!(options & kNonEntities)) {
                ++notEntities;
                continue;
            }
        }
        if (++counted % kPageEvery == 0 && database) database->pageObjects();
        const size_t paths = entry->subentCount();
        const OdDbVisualSelection::Mode method = entry->method();
        // a tracker in sub-entity mode is asked about the parts only
        const bool subentMode = tracker && tracker->subentMode();
        // When the tracker decides on parts, the entity as a whole is neither offered to it nor
        // lit.
        const bool byParts = subentMode && paths > 0;
        if (adding) {
            // The tracker is asked before anything is lit or stored, so a refused entity leaves no
            // trace.
            if (tracker && !byParts && !tracker->append(id, method)) continue;
            if (r0 < limit && s0 < limit && !byParts) highlight(entry, true);
            result->append(id, method);
            for (size_t i = 0; i < paths; ++i) {
                const OdDbFullSubentPath path = entry->getSubentity(i);
                if (subentMode && !tracker->appendSubent(path, method)) continue;
                if (subentMode) highlight(path, true);
                result->append(path, method);
            }
        } else {
            if (tracker && !byParts && !tracker->remove(id, method)) continue;
            if (!byParts) highlight(entry, false);
            if (!(options & (kSubentsWithCtrl | kSubents))) {
                result->remove(id);
            } else if (result->subentCount(id) > 0) {
                for (size_t i = 0; i < paths; ++i) {
                    const OdDbFullSubentPath path = entry->getSubentity(i);
                    if (subentMode && !tracker->removeSubent(path, method)) continue;
                    if (subentMode) highlight(path, false);
                    result->remove(path);
                }
                // When its last sub-entity has been taken out, the entity leaves the result as
                // well.
                if (result->subentCount(id) == 0) result->remove(id);
            }
        }
    }
    if (userIO) {
        PutCount(*userIO, notEntities, L"1 was not an entity.", L"%d were not entities.");
        PutCount(*userIO, notInSpace, L"1 was not in current space.", L"%d were not in current space.");
        PutCount(*userIO, locked, L"1 was on a locked layer.", L"%d were on a locked layer.");
        if (paperViewports) userIO->putString(L"1 was the paper space viewport.");
    }
    // A part added to an entity already in the result leaves the number of entities the same, so
    // the sub-entity count is compared as well.
    return result->numEntities() != r0 || result->subentCount(OdDbObjectId()) != q0;
}

void ExDbCommandContext::highlight(OdDbSelectionSet* set, bool on) const {
    if (!set) return;
    size_t visited = 0;
    for (OdDbSelectionSetIteratorPtr entry = set->newIterator(); !entry->done(); entry->next()) {
        highlight(entry, on);
        if (++visited % kPageEvery == 0 && set->database()) set->database()->pageObjects();
    }
}

// An entry with sub-entities lights only those parts, and one without them lights the whole
// entity. Objects that are not entities are skipped.
void ExDbCommandContext::highlight(OdDbSelectionSetIterator* member, bool on) const {
    OdDbEntityPtr entity = OdDbEntity::cast(member->objectId().openObject().get());
    if (!entity) return;
    if (member->subentCount() == 0) {
        entity->highlight(on);
        return;
    }
    for (size_t i = 0; i < member->subentCount(); ++i) {
        const OdDbFullSubentPath path = member->getSubentity(i);
        entity->highlight(on, &path);
    }
}

void ExDbCommandContext::highlight(const OdDbFullSubentPath& path, bool on) const {
    if (path.objectIds().empty()) return;
    // The first object id in the path is the entity that gets the call, and the path tells it
    // which part to light.
    if (OdDbEntityPtr entity = OdDbEntity::cast(path.objectIds().front().openObject().get()))
        entity->highlight(on, &path);
}
