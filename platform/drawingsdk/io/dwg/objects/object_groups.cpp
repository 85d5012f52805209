/*
 * Runs an object's DXF output into memory, so that its fields can be looked up by group code
 * instead of parsed from a file. CaptureGroups passes a filer to odDbDxfOutObject, and each value
 * written becomes one CapturedGroup, in write order. A GroupView is then a pair of pointers into
 * that vector, so the ObjectGroups must outlive its views and stay unchanged while they are in
 * use. Look-ups of a missing group, or one of the wrong kind, give a fallback rather than an
 * error.
 */
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"

#include <cmath>

#include "platform/drawingsdk/db/db_dxf_object_io.h"
#include "platform/drawingsdk/rx/od_string.h"

namespace dwgio {
namespace {

class CaptureFiler : public OdDbDxfFiler {
public:
    CaptureFiler(ObjectGroups& out, OdDb::DwgVersion version) : out_(out), version_(version) {}
    OdDb::DwgVersion dwgVersion() const override { return version_; }
    void wrString(int code, std::string_view utf8) override {
        CapturedGroup& g = add(code);
        g.text.assign(utf8);
        g.isText = true;
    }
    // Leaves integer at 0, which is how GroupView::Int tells that the value must come from real.
    void wrDouble(int code, double value) override { add(code).real = value; }
    void wrInt16(int code, int16_t value) override { integer(code, value); }
    void wrInt32(int code, int32_t value) override { integer(code, value); }
    void wrInt64(int code, int64_t value) override { integer(code, value); }
    void wrBool(int code, bool value) override { integer(code, value ? 1 : 0); }
    void wrBinaryHex(int code, std::string_view hex) override {
        CapturedGroup& g = add(code);
        g.isText = true;
        auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        // Two digits make one byte, so "4A6" gives the single byte 0x4A: a last digit without a
        // partner is dropped.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            g.text.push_back(static_cast<char>((nibble(hex[i]) << 4) | nibble(hex[i + 1])));
    }
    using OdDbDxfFiler::wrString;

private:
    // The reference holds only until the next add, which may reallocate the vector.
    CapturedGroup& add(int code) {
        out_.groups.emplace_back();
        out_.groups.back().code = code;
        return out_.groups.back();
    }
    // Fills both number fields, so Real and Angle also work on groups written as integers.
    void integer(int code, std::int64_t value) {
        CapturedGroup& g = add(code);
        g.integer = value;
        g.real = static_cast<double>(value);
    }
    ObjectGroups& out_;
    OdDb::DwgVersion version_;
};

}  // namespace

// Stops at the first character that is not a hex digit: "1F" gives 31, and empty text gives 0.
std::uint64_t ParseHandle(std::string_view hex) {
    std::uint64_t v = 0;
    for (char c : hex) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    return v;
}

ObjectGroups CaptureGroups(const OdDbObject* object, OdDb::DwgVersion version) {
    ObjectGroups out;
    CaptureFiler filer(out, version);
    odDbDxfOutObject(object, filer);
    return out;
}

const CapturedGroup* GroupView::Find(int code) const {
    for (const CapturedGroup* g = begin_; g != end_; ++g) {
        if (g->code == code) return g;
    }
    return nullptr;
}

double GroupView::Real(int code, double fallback) const {
    const CapturedGroup* g = Find(code);
    return g && !g->isText ? g->real : fallback;
}

std::int64_t GroupView::Int(int code, std::int64_t fallback) const {
    const CapturedGroup* g = Find(code);
    if (!g || g->isText) return fallback;
    // A zero integer beside a nonzero real means the group was written as a double, which is
    // truncated: 2.7 gives 2.
    return g->integer != 0 || g->real == 0 ? g->integer : static_cast<std::int64_t>(g->real);
}

std::wstring GroupView::Text(int code, std::wstring_view fallback) const {
    const CapturedGroup* g = Find(code);
    return g && g->isText ? odUtf8ToWide(g->text) : std::wstring(fallback);
}

std::string GroupView::Utf8(int code) const {
    const CapturedGroup* g = Find(code);
    return g && g->isText ? g->text : std::string();
}

DwgPoint3 GroupView::Point(int code, DwgPoint3 fallback) const {
    // Code 10 reads groups 10, 20 and 30, and each absent coordinate takes its own fallback.
    return {Real(code, fallback.x), Real(code + 10, fallback.y), Real(code + 20, fallback.z)};
}

std::uint64_t GroupView::Handle(int code) const {
    const CapturedGroup* g = Find(code);
    return g && g->isText ? ParseHandle(g->text) : 0;
}

double GroupView::Angle(int code, double fallbackRadians) const {
    const CapturedGroup* g = Find(code);
    // Only the stored value is converted; the fallback is already in radians.
    return g && !g->isText ? g->real * M_PI / 180.0 : fallbackRadians;
}

GroupView GroupView::Subclass(std::string_view marker) const {
    for (const CapturedGroup* g = begin_; g != end_; ++g) {
        if (g->code != 100 || g->text != marker) continue;
        const CapturedGroup* e = g + 1;
        while (e != end_ && e->code != 100) ++e;
        // The marker itself is excluded, and only the first section with that marker is returned.
        return {g + 1, e};
    }
    return {};
}

std::vector<const CapturedGroup*> GroupView::All(int code) const {
    std::vector<const CapturedGroup*> out;
    for (const CapturedGroup* g = begin_; g != end_; ++g) {
        if (g->code == code) out.push_back(g);
    }
    return out;
}

}  // namespace dwgio
