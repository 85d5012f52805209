#pragma once
// An object's DXF groups as its field table writes them, captured for the DWG encoders: they read
// the class's fields by group code, the way the decoders write them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawingsdk/db/db_object.h"
#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

struct CapturedGroup {
    int code = 0;
    double real = 0;
    std::int64_t integer = 0;
    std::string text;  // UTF-8; binary groups as their bytes
    bool isText = false;
};

// A run of groups (the whole object or one subclass) with look-ups by code.
class GroupView {
public:
    GroupView() = default;
    GroupView(const CapturedGroup* begin, const CapturedGroup* end) : begin_(begin), end_(end) {}

    const CapturedGroup* begin() const { return begin_; }
    const CapturedGroup* end() const { return end_; }
    bool empty() const { return begin_ == end_; }
    const CapturedGroup* Find(int code) const;
    bool Has(int code) const { return Find(code) != nullptr; }
    double Real(int code, double fallback = 0) const;
    std::int64_t Int(int code, std::int64_t fallback = 0) const;
    std::wstring Text(int code, std::wstring_view fallback = {}) const;
    std::string Utf8(int code) const;
    DwgPoint3 Point(int code, DwgPoint3 fallback = {}) const;
    DwgPoint2 Point2(int code, DwgPoint2 fallback = {}) const {
        const DwgPoint3 p = Point(code, {fallback.x, fallback.y, 0});
        return {p.x, p.y};
    }
    std::uint64_t Handle(int code) const;
    // Angles are in degrees in DXF and in radians in DWG.
    double Angle(int code, double fallbackRadians = 0) const;
    // A field by its table's group code, at the table's default where its group is absent.
    double Real(const OdDbField& f) const { return Real(f.code, f.dflt[0]); }
    std::int64_t Int(const OdDbField& f) const { return Int(f.code, static_cast<std::int64_t>(f.dflt[0])); }
    DwgPoint3 Point(const OdDbField& f) const { return Point(f.code, {f.dflt[0], f.dflt[1], f.dflt[2]}); }
    DwgPoint2 Point2(const OdDbField& f) const { return Point2(f.code, {f.dflt[0], f.dflt[1]}); }
    double Angle(const OdDbField& f) const { return Angle(f.code, f.dflt[0]); }
    std::wstring Text(const OdDbField& f) const { return Text(f.code); }
    std::uint64_t Handle(const OdDbField& f) const { return Handle(f.code); }
    // The groups after the subclass marker, up to the next marker (empty when absent).
    GroupView Subclass(std::string_view marker) const;
    // All values of a code, in order.
    std::vector<const CapturedGroup*> All(int code) const;

private:
    const CapturedGroup* begin_ = nullptr;
    const CapturedGroup* end_ = nullptr;
};

struct ObjectGroups {
    std::vector<CapturedGroup> groups;
    GroupView all() const { return {groups.data(), groups.data() + groups.size()}; }
};

// The object's groups as DXF of the version would hold them.
ObjectGroups CaptureGroups(const OdDbObject* object, OdDb::DwgVersion version);

std::uint64_t ParseHandle(std::string_view hex);

}  // namespace dwgio
