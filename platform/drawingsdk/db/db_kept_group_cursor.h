#pragma once
// Reading back what an entity kept as groups (boundaries, clip paths): a cursor over the groups
// of one subclass that takes them in the order the file wrote them.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/dxf_filer.h"
#include "platform/drawingsdk/ge/ge_point.h"

class OdDbKeptGroupCursor {
public:
    OdDbKeptGroupCursor(const OdDbKeptGroups& groups, int slot) {
        for (const auto& g : groups)
            if (g.slot == slot) list_.push_back(&g);
    }
    const OdDbKeptGroup* peek() const { return pos_ < list_.size() ? list_[pos_] : nullptr; }
    bool atCode(int code) const { return peek() && peek()->code == code; }
    // The next group when it has the code, else null (nothing consumed).
    const OdDbKeptGroup* take(int code) {
        if (!atCode(code)) return nullptr;
        return list_[pos_++];
    }
    double real(int code, double dflt = 0) {
        auto g = take(code);
        return g ? (g->type == OdDxfType::kDouble ? g->real : static_cast<double>(g->integer)) : dflt;
    }
    int64_t integer(int code, int64_t dflt = 0) {
        auto g = take(code);
        return g ? (g->type == OdDxfType::kDouble ? static_cast<int64_t>(g->real) : g->integer) : dflt;
    }
    OdGePoint2d point(int code) {
        double x = real(code), y = real(code + 10);
        return {x, y};
    }
    // Skips to the next group with the code; false when there is none.
    bool seek(int code) {
        while (pos_ < list_.size() && list_[pos_]->code != code) ++pos_;
        return pos_ < list_.size();
    }
    void skip() {
        if (pos_ < list_.size()) ++pos_;
    }
    bool done() const { return pos_ >= list_.size(); }
    size_t remaining() const { return list_.size() - pos_; }
    // Counts read from files never reserve more than the groups that could follow.
    size_t boundedCount(int64_t count) const {
        if (count < 0) return 0;
        return static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(remaining())));
    }

private:
    std::vector<const OdDbKeptGroup*> list_;
    size_t pos_ = 0;
};
