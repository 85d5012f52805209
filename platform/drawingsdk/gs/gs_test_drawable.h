#pragma once
// For the graphics system's tests: a drawable that draws whatever the test gives it.

#include <functional>

#include "platform/drawingsdk/gs/gi_drawable.h"
#include "platform/drawingsdk/gs/gs_model.h"

namespace gs_test {

class LambdaDrawable : public OdGiDrawable {
public:
    std::function<void(OdGiWorldDraw&)> draw;
    bool worldDraw(OdGiWorldDraw* wd) const override {
        draw(*wd);
        return true;
    }
};

inline OdGiDrawablePtr drawable(std::function<void(OdGiWorldDraw&)> fn) {
    auto d = OdRxObjectImpl<LambdaDrawable>::createObject();
    static_cast<LambdaDrawable*>(d.get())->draw = std::move(fn);
    return OdGiDrawablePtr(d.get());
}

}  // namespace gs_test
