/*
 * Records drawables into display lists and keeps each list under its drawable and projection key,
 * so that later updates can show it without drawing again. A request goes from displayList to
 * projectedList; on a miss the drawable records itself through an OdGiWorldDraw, whose nestedList
 * leads back to projectedList one level deeper for a block. The mutex is recursive because that
 * recording re-enters the model on the same thread.
 */
#include "platform/drawingsdk/gs/gs_model.h"

#include "platform/drawingsdk/gs/gs_view.h"
#include "platform/drawingsdk/gs/paint_style.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGiDrawable, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModel, OdRxObject)

namespace {
constexpr int kMaxBlockNesting = 24;
}

std::shared_ptr<const OdGsDisplayList> OdGiWorldDraw::nestedList(const OdGiDrawable* drawable,
                                                                 const OdGeMatrix3d& transform) {
    // A drawable at depth 24 gets null for its nested blocks, so callers must expect a null list.
    if (!drawable || !model_ || depth_ + 1 > kMaxBlockNesting) return nullptr;
    return model_->projectedList(drawable, depth_ + 1, projection_.through(transform));
}

std::shared_ptr<const OdGsDisplayList> OdGsModel::displayList(const OdGiDrawable* drawable, int depth,
                                                              const OdGsView* view) {
    return projectedList(drawable, depth, view ? view->projection() : OdGsProjection(), view);
}

std::shared_ptr<const OdGsDisplayList> OdGsModel::projectedList(const OdGiDrawable* drawable, int depth,
                                                                const OdGsProjection& projection,
                                                                const OdGsView* view) {
    if (!drawable) return nullptr;
    std::lock_guard lock(mutex_);
    const Key key{drawable, projection.key()};
    if (renderType_ != kDirect)
        if (auto it = cache_.find(key); it != cache_.end()) return it->second.list;
    auto list = std::make_shared<OdGsDisplayList>();
    if (renderType_ != kDirect) {
        // a placeholder while drawing: a block that reaches itself again finds an empty list
        cache_[key] = {OdGiDrawablePtr(drawable), std::make_shared<OdGsDisplayList>(), drawable->changeStamp()};
    }
    // Only a direct list may depend on the view: a kept one is shared by all views whose
    // projection has the same key.
    OdGiWorldDraw wd(*list, this, depth, renderType_ == kDirect ? view : nullptr);
    wd.setDeviation(deviation_);
    wd.setProjection(projection);
    drawable->worldDraw(&wd);
    list->finish();
    // Replaces the placeholder; a list that took the placeholder meanwhile goes on holding the
    // empty one.
    if (renderType_ != kDirect) cache_[key].list = list;
    return list;
}

void OdGsModel::invalidate() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    ++changes_;
}

void OdGsModel::invalidate(const OdGiDrawable* drawable) {
    if (!drawable) return;
    std::lock_guard lock(mutex_);
    const std::optional<std::uint64_t> now = drawable->changeStamp();
    bool dropped = false;
    // The empty projection key sorts first, so the walk covers all the drawable's projections.
    for (auto it = cache_.lower_bound({drawable, {}}); it != cache_.end() && it->first.first == drawable;) {
        if (now && it->second.stamp == now) {
            ++it;
            continue;
        }
        it = cache_.erase(it);
        dropped = true;
    }
    // Without a stamp the drawable may have changed even if no list was kept, so the count grows
    // anyway.
    if (dropped || !now) ++changes_;
}

void OdGsModel::highlight(const HighlightPath& path, bool on) {
    if (path.empty()) return;
    std::lock_guard lock(mutex_);
    if (on)
        highlighted_.insert(path);
    else
        highlighted_.erase(path);
}

bool OdGsModel::isHighlighted(const HighlightPath& path) const {
    std::lock_guard lock(mutex_);
    return highlighted_.count(path) != 0;
}

std::set<OdGsModel::HighlightPath> OdGsModel::highlighted() const {
    std::lock_guard lock(mutex_);
    return highlighted_;
}
