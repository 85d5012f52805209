#pragma once
// Chains of typed values (extended data, variable lists), each element a group code and a value.

#include "platform/drawingsdk/db/db_object_id.h"
#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/drawingsdk/rx/rx_object.h"

class OdResBuf;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

class OdResBuf : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdResBuf);
    static OdResBufPtr newRb(int restype = -1);

    int restype() const { return restype_; }
    void setRestype(int code) { restype_ = code; }
    const OdString& getString() const { return string_; }
    void setString(const OdString& s) { string_ = s; }
    double getDouble() const { return point_.x; }
    void setDouble(double v) { point_.x = v; }
    int32_t getInt32() const { return static_cast<int32_t>(int_); }
    int16_t getInt16() const { return static_cast<int16_t>(int_); }
    int64_t getInt64() const { return int_; }
    void setInt32(int32_t v) { int_ = v; }
    void setInt16(int16_t v) { int_ = v; }
    void setInt64(int64_t v) { int_ = v; }
    const OdGePoint3d& getPoint3d() const { return point_; }
    void setPoint3d(const OdGePoint3d& p) { point_ = p; }
    OdDbHandle getHandle() const { return OdDbHandle(static_cast<uint64_t>(int_)); }
    void setHandle(OdDbHandle h) { int_ = static_cast<int64_t>(h.value()); }

    OdResBufPtr next() const { return next_; }
    OdResBufPtr last() const;
    // Links r after this element (what followed moves after r) and returns r.
    OdResBufPtr insert(OdResBuf* r);
    void setNext(OdResBuf* r) { next_ = r; }

private:
    int restype_ = -1;
    OdString string_;
    OdGePoint3d point_;
    int64_t int_ = 0;
    OdResBufPtr next_;
};
