#include "platform/drawingsdk/gs/gs_model.h"

#include "platform/drawingsdk/gs/paint_style.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGiDrawable, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModel, OdRxObject)

namespace {
constexpr int kMaxBlockNesting = 24;
}

std::shared_ptr<const OdGsDisplayList> OdGiWorldDraw::nestedList(const OdGiDrawable* drawable) {
    if (!drawable || !model_ || depth_ + 1 > kMaxBlockNesting) return nullptr;
    return model_->displayList(drawable, depth_ + 1);
}

std::shared_ptr<const OdGsDisplayList> OdGsModel::displayList(const OdGiDrawable* drawable, int depth,
                                                              const OdGsView* view) {
    if (!drawable) return nullptr;
    std::lock_guard lock(mutex_);
    if (renderType_ != kDirect)
        if (auto it = cache_.find(drawable); it != cache_.end()) return it->second.second;
    auto list = std::make_shared<OdGsDisplayList>();
    if (renderType_ != kDirect) {
        // a placeholder while drawing: a block that reaches itself again finds an empty list
        cache_[drawable] = {OdGiDrawablePtr(drawable), std::make_shared<OdGsDisplayList>()};
    }
    OdGiWorldDraw wd(*list, this, depth, renderType_ == kDirect ? view : nullptr);
    wd.setDeviation(deviation_);
    drawable->worldDraw(&wd);
    list->finish();
    if (renderType_ != kDirect) cache_[drawable].second = list;
    return list;
}

void OdGsModel::invalidate() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    ++changes_;
}

void OdGsModel::invalidate(const OdGiDrawable* drawable) {
    std::lock_guard lock(mutex_);
    cache_.erase(drawable);
    ++changes_;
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
