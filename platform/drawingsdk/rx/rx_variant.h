/*
 * Holds one value out of a fixed set of types and hands it back through typed getters that throw
 * on a mismatch. The constructors choose the stored type from the argument, and a counted wrapper
 * lets the value be kept wherever an OdRxObject is expected.
 */
#pragma once
// Typed values for property dictionaries.

#include <cstdint>
#include <variant>

#include "platform/drawingsdk/rx/rx_object.h"

class OdVariant {
public:
    // The order must match the alternatives of v_, since type() casts the variant's index straight
    // to this enum: index 3 is int64_t and so kInt64.
    enum class Type { kVoid, kBool, kInt32, kInt64, kDouble, kString, kRxObject };

    OdVariant() = default;
    OdVariant(bool v) : v_(v) {}
    OdVariant(int32_t v) : v_(v) {}
    OdVariant(int64_t v) : v_(v) {}
    // Stored as int64_t so that values above 2147483647 stay positive; type() then says kInt64.
    OdVariant(uint32_t v) : v_(static_cast<int64_t>(v)) {}
    OdVariant(double v) : v_(v) {}
    OdVariant(const OdString& v) : v_(v) {}
    // Without this overload a wide literal would become a bool, because the built-in pointer
    // conversion wins over the one to OdString.
    OdVariant(const wchar_t* v) : v_(OdString(v)) {}
    OdVariant(const OdRxObjectPtr& v) : v_(v) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool getBool() const { return get<bool>(); }
    int32_t getInt32() const { return static_cast<int32_t>(getInt64()); }
    int64_t getInt64() const;
    double getDouble() const;
    OdString getString() const { return get<OdString>(); }
    OdRxObjectPtr getRxObjectPtr() const { return get<OdRxObjectPtr>(); }

private:
    // Demands exactly the stored type; the widening that some getters allow happens before they
    // come here.
    template <class T>
    T get() const {
        if (auto p = std::get_if<T>(&v_)) return *p;
        throw OdError(eInvalidArgs, OdString(L"property value has another type"));
    }
    std::variant<std::monostate, bool, int32_t, int64_t, double, OdString, OdRxObjectPtr> v_;
};

// A variant as a counted object, the value type of property dictionaries.
class OdRxVariantValue : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdRxVariantValue);
    static OdSmartPtr<OdRxVariantValue> createObject(const OdVariant& value);
    const OdVariant& value() const { return value_; }
    void setValue(const OdVariant& value) { value_ = value; }

private:
    OdVariant value_;
};
using OdRxVariantValuePtr = OdSmartPtr<OdRxVariantValue>;
