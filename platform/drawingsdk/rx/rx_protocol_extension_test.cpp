#include <gtest/gtest.h>

#include "platform/drawingsdk/rx/rx_class.h"

namespace rxpetest {

class Shape : public OdRxObject {
    ODRX_DECLARE_MEMBERS(Shape);
};
class Square : public Shape {
    ODRX_DECLARE_MEMBERS(Square);
};
class Pebble : public OdRxObject {
    ODRX_DECLARE_MEMBERS(Pebble);
};
// What a shape offers to a caller that asks for it as a protocol extension.
class Describer : public OdRxObject {
    ODRX_DECLARE_MEMBERS(Describer);
    virtual const char* name() const { return "shape"; }
};
class SquareDescriber : public Describer {
public:
    const char* name() const override { return "square"; }
};
ODRX_CONS_DEFINE_MEMBERS(Shape, OdRxObject, Shape, L"", L"")
ODRX_CONS_DEFINE_MEMBERS(Square, Shape, Square, L"", L"")
ODRX_CONS_DEFINE_MEMBERS(Pebble, OdRxObject, Pebble, L"", L"")
ODRX_NO_CONS_DEFINE_MEMBERS(Describer, OdRxObject)

}  // namespace rxpetest
using namespace rxpetest;

TEST(RxProtocolExtension, ObjectsAnswerTheExtensionOfTheirNearestClass) {
    Shape::desc()->addX(Describer::desc(), OdRxObjectImpl<Describer>::createObject().get());
    OdRxObjectPtr square = Square::desc()->create(), pebble = Pebble::desc()->create();
    EXPECT_STREQ(OdSmartPtr<Describer>(square.get())->name(), "shape");
    Square::desc()->addX(Describer::desc(), OdRxObjectImpl<SquareDescriber>::createObject().get());
    EXPECT_STREQ(OdSmartPtr<Describer>(square.get())->name(), "square");
    EXPECT_STREQ(Describer::cast(Shape::desc()->create().get())->name(), "shape");
    EXPECT_FALSE(Describer::cast(pebble.get()));
    EXPECT_THROW(OdSmartPtr<Describer>(pebble.get()), OdError_NotThatKindOfClass);
    Square::desc()->delX(Describer::desc());
    Shape::desc()->delX(Describer::desc());
    EXPECT_FALSE(Describer::cast(square.get()));
}
