/*
 * Reads numbers out of a variant with widening, and wraps a variant in a counted object. Integer
 * reads also take a bool (true gives 1), double reads take both integer widths but no bool, and
 * any other mismatch throws in get<T>().
 */
#include "platform/drawingsdk/rx/rx_variant.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxVariantValue, OdRxObject)

int64_t OdVariant::getInt64() const {
    if (auto p = std::get_if<int32_t>(&v_)) return *p;
    if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
    return get<int64_t>();
}

double OdVariant::getDouble() const {
    if (auto p = std::get_if<int32_t>(&v_)) return *p;
    if (auto p = std::get_if<int64_t>(&v_)) return static_cast<double>(*p);
    return get<double>();
}

OdSmartPtr<OdRxVariantValue> OdRxVariantValue::createObject(const OdVariant& value) {
    auto v = OdRxObjectImpl<OdRxVariantValue>::createObject();
    v->setValue(value);
    return v;
}
