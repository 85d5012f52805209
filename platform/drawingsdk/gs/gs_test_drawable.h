#pragma once
// For the graphics system's tests: a drawable that draws whatever the test gives it.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/drawingsdk/gs/gi_drawable.h"
#include "platform/drawingsdk/gs/gs_model.h"

namespace gs_test {

class LambdaDrawable : public OdGiDrawable {
public:
    std::function<void(OdGiWorldDraw&)> draw;
    std::function<std::optional<std::uint64_t>()> stamp;
    bool worldDraw(OdGiWorldDraw* wd) const override {
        draw(*wd);
        return true;
    }
    std::optional<std::uint64_t> changeStamp() const override { return stamp ? stamp() : std::nullopt; }
};

// `stamp`, when given, tells what the drawable draws changed (OdGiDrawable::changeStamp).
inline OdGiDrawablePtr drawable(std::function<void(OdGiWorldDraw&)> fn,
                                std::function<std::optional<std::uint64_t>()> stamp = {}) {
    auto d = OdRxObjectImpl<LambdaDrawable>::createObject();
    static_cast<LambdaDrawable*>(d.get())->draw = std::move(fn);
    static_cast<LambdaDrawable*>(d.get())->stamp = std::move(stamp);
    return OdGiDrawablePtr(d.get());
}

}  // namespace gs_test
