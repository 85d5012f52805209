#pragma once
// A reader of an object's DXF groups in order, for the forms that nest bracketed records
// (cell styles, table contents): fields are taken where their code comes next, so that writers
// that leave optional groups out still give the rest.

#include <cstdint>
#include <string>

#include "platform/drawingsdk/io/dwg/objects/object_groups.h"

namespace dwgio {

class GroupCursor {
public:
    explicit GroupCursor(const GroupView& v) : p_(v.begin()), end_(v.end()) {}
    const CapturedGroup* Take(int code) {
        if (p_ == end_ || p_->code != code) return nullptr;
        return p_++;
    }
    bool TakeText(int code, const char* text) {
        if (!Next(code, text)) return false;
        ++p_;
        return true;
    }
    // True when the next group is `code` (with `text`, where given).
    bool Next(int code, const char* text = nullptr) const {
        return p_ != end_ && p_->code == code && (!text || p_->text == text);
    }
    std::int32_t Int(int code, std::int32_t fallback = 0) {
        const CapturedGroup* g = Take(code);
        return g ? static_cast<std::int32_t>(g->integer) : fallback;
    }
    double Real(int code, double fallback = 0) {
        const CapturedGroup* g = Take(code);
        return g ? g->real : fallback;
    }
    std::wstring Text(int code) {
        const CapturedGroup* g = Take(code);
        return g ? GroupView(g, g + 1).Text(code) : std::wstring();
    }
    std::uint64_t Handle(int code) {
        const CapturedGroup* g = Take(code);
        return g ? GroupView(g, g + 1).Handle(code) : 0;
    }
    // Skips to just past the group `code` with `text` (the end of a bracket).
    void SkipPast(int code, const char* text) {
        while (p_ != end_ && !(p_->code == code && p_->text == text)) ++p_;
        if (p_ != end_) ++p_;
    }
    bool AtEnd() const { return p_ == end_; }
    const CapturedGroup* Position() const { return p_; }

private:
    const CapturedGroup* p_;
    const CapturedGroup* end_;
};

}  // namespace dwgio
