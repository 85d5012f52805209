// The graphics stream that proxies (and entities saved with their graphics) keep: records of a
// size and a type, drawn as far as a plan view needs them.

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/gs/entity_draw.h"
#include "platform/drawingsdk/gs/gi_geometry.h"
#include "platform/drawingsdk/text/font_cache.h"

namespace {

// A stream that announces more than this, 67,108,864 bytes, is passed over before any of its data
// is decoded.
constexpr std::size_t kMaxGraphicsBytes = std::size_t(64) << 20;
constexpr std::size_t kMaxRecords = 1u << 20;
// The count includes the entry at the bottom of the stack, so at most 63 pushed transforms can be
// open at once.
constexpr int kMaxTransformDepth = 64;

// Returns -1 for anything that is not a hexadecimal digit, so callers must test the sign before
// combining two digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads little-endian values of one record; every read is checked against the record's end.
class Reader {
public:
    // Borrows the bytes, which must outlive the reader. A failed read is remembered: it yields
    // zero, moves nothing, and makes all later numeric reads yield zero too, so a caller can read
    // a whole record and test ok() once at the end.
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        take(&v, 4);
        return v;
    }
    double real() {
        double v = 0;
        take(&v, 8);
        // An infinity or NaN becomes 0 without failing the record, which keeps such values out of
        // the geometry.
        return std::isfinite(v) ? v : 0.0;
    }
    OdGePoint3d point() {
        // Declarators are evaluated from left to right, so the three reads follow the stored
        // order. The record cases below rely on the same rule.
        const double x = real(), y = real(), z = real();
        return {x, y, z};
    }
    std::size_t remaining() const { return size_ - at_; }
    // A zero-terminated string padded to four bytes; wide strings are UTF-16.
    std::wstring text(bool wide) {
        std::wstring out;
        const std::size_t unit = wide ? 2 : 1;
        // A string without a terminator ends with the record and leaves ok() true.
        while (at_ + unit <= size_) {
            std::uint32_t c = data_[at_];
            if (wide) c |= std::uint32_t(data_[at_ + 1]) << 8;
            at_ += unit;
            if (c == 0) break;
            out.push_back(wchar_t(c));
        }
        // The padding is counted from the start of the record's data: a string of five narrow
        // characters at offset 72 ends with its zero at 78, and the next value is read from 80.
        // The minimum keeps at_ from passing size_, which take() relies on.
        at_ = std::min(size_, (at_ + 3) & ~std::size_t(3));
        return out;
    }

private:
    void take(void* out, std::size_t n) {
        // Since at_ never exceeds size_, the subtraction cannot wrap round, while a test of at_ +
        // n might overflow.
        if (!ok_ || n > size_ - at_) {
            ok_ = false;
            return;
        }
        std::memcpy(out, data_ + at_, n);
        at_ += n;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The centre of the circle through three points, in their own plane; false for points in a line.
bool circumcenter(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGePoint3d& centre,
                  OdGeVector3d& normal) {
    const OdGeVector3d u = b - a, v = c - a, w = u.crossProduct(v);
    const double w2 = w.dotProduct(w), u2 = u.dotProduct(u), v2 = v.dotProduct(v);
    // w2 is u2 * v2 times the squared sine of the angle at a, so the limit rejects sines below
    // about 1e-12 whatever the size of the triangle. Written as a negated comparison it also
    // rejects coincident points (0 > 0) and NaN.
    if (!(w2 > 1e-24 * u2 * v2) || !std::isfinite(w2)) return false;
    // For a (0,0,0), b (2,0,0), c (0,2,0): w is (0,0,4), the sum is (32,32,0), and dividing by 2 *
    // 16 gives the centre (1,1,0).
    centre = a + (w.crossProduct(u) * v2 + v.crossProduct(w) * u2) / (2 * w2);
    normal = w.normal();
    return true;
}

// Interprets one stream. Transform, traits and fill mode are running state: a record that changes
// them affects the records after it, so records must be handled in stream order.
class GraphicsPainter {
public:
    GraphicsPainter(OdGsDisplayList& list, OdGsDbDrawContext& ctx, const OdGsTraits& base)
        : list_(list), ctx_(ctx), traits_(base) {
        // This first entry is never popped, so transforms_.back() is valid throughout.
        transforms_.push_back({});
    }

    void draw(const std::uint8_t* data, std::size_t size) {
        // the stream starts with its size and its record count
        std::size_t at = 8, records = 0;
        // Having room for a whole record header is tested first, so an empty stream is never
        // dereferenced and size - at below cannot wrap.
        while (at + 8 <= size && records++ < kMaxRecords) {
            std::uint32_t recordSize = 0, type = 0;
            std::memcpy(&recordSize, data + at, 4);
            std::memcpy(&type, data + at + 4, 4);
            // The size includes the 8 bytes of the header. A smaller one would make the reader's
            // length wrap, and a size of 0 would never advance.
            if (recordSize < 8 || recordSize > size - at) break;
            Reader r(data + at + 8, recordSize - 8);
            record(type, r);
            // Advances by the stored size, not by what was read, so unknown records and unread
            // trailing values are stepped over.
            at += recordSize;
        }
    }

private:
    // Drops z before transforming, which is the projection to plan.
    OdGePoint2d place(const OdGePoint3d& p) const {
        const OdTextPoint q = transforms_.back().apply({p.x, p.y});
        return {q.x, q.y};
    }
    // Applies only the linear part: a direction or radius must turn and scale with the transform
    // but not move with it.
    OdGeVector2d placeVector(const OdGeVector3d& v) const {
        const OdAffine2d& t = transforms_.back();
        return {t.a * v.x + t.c * v.y, t.b * v.x + t.d * v.y};
    }

    void polyline(std::vector<OdGePoint2d> pts, bool closed) {
        if (pts.empty()) return;
        // Only closed loops of three or more points are filled; the rest stay lines even with fill
        // on.
        if (closed && fill_ && pts.size() >= 3)
            list_.addFill({pts});
        else
            list_.addPolyline(pts, closed);
    }

    std::vector<OdGePoint2d> points(Reader& r, std::uint32_t count) {
        std::vector<OdGePoint2d> out;
        // A point takes 24 bytes, so 100 remaining bytes hold at most 4. Testing before reserve()
        // keeps a corrupt count from causing a huge allocation; the caller gets no points at all,
        // not a shortened list.
        if (count > r.remaining() / 24) return out;
        out.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) out.push_back(place(r.point()));
        return r.ok() ? out : std::vector<OdGePoint2d>{};
    }

    void arc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, OdGeVector3d start, double sweep,
             std::uint32_t arcType) {
        if (!(radius > 0) || !std::isfinite(radius) || sweep == 0) return;
        // A zero normal falls back to the z axis, and a zero start, which circles pass, to an
        // arbitrary axis in the arc's plane.
        const OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
        if (start.isZeroLength()) start = odgeArbitraryXAxis(n);
        // The point at angle t is centre + u * cos t + v * sin t, with v a quarter turn from u
        // about the normal. With radius 2 and start (1,0,0), v is (0,2,0) for normal +z but
        // (0,-2,0) for -z, so that arc runs clockwise in plan. Flattening both vectors turns a
        // tilted circle into an ellipse.
        const OdGeVector3d u = start.normal() * radius, v = n.crossProduct(start.normal()) * radius;
        double from = 0, to = sweep;
        // The start direction is angle 0, so a sweep of -π/2 covers -π/2 to 0; swapping keeps from
        // below to.
        if (sweep < 0) std::swap(from, to);
        const OdGePoint2d c = place(center);
        const OdGeVector2d major = placeVector(u), minor = placeVector(v);
        list_.addArc({c, major, minor, from, to});
        if (arcType == kOdGiArcSimple) return;
        const OdGePoint2d p0 = c + major * std::cos(from) + minor * std::sin(from);
        const OdGePoint2d p1 = c + major * std::cos(to) + minor * std::sin(to);
        // A chord joins the two ends directly; the remaining types join them through the centre,
        // as a sector.
        if (arcType == kOdGiArcChord)
            list_.addPolyline({p0, p1}, false);
        else
            list_.addPolyline({p0, c, p1}, false);
    }

    void text(Reader& r, bool styled, bool wide) {
        const OdGePoint3d position = r.point();
        r.point();  // normal
        const OdGeVector3d direction = r.point().asVector();
        double height = 0, width = 1, oblique = 0;
        std::wstring string;
        // The two kinds of record store their fields in a different order. The string has no fixed
        // length, so numbers that follow it can only be found once it has been read.
        if (styled) {
            string = r.text(wide);
            // These two values are read only to reach the height behind them.
            r.u32();
            r.u32();
            height = r.real();
            width = r.real();
            oblique = r.real();
        } else {
            height = r.real();
            width = r.real();
            oblique = r.real();
            string = r.text(wide);
        }
        if (!r.ok() || string.empty() || !(height > 0)) return;
        OdSingleLineText t;
        t.text.assign(string.begin(), string.end());
        t.fonts = {OdFontCache::instance().defaultFont(), nullptr};
        t.height = height;
        t.widthFactor = width > 0 ? width : 1.0;
        t.oblique = oblique;
        // Only the direction's plan part counts; a zero direction gives rotation 0.
        t.rotation = std::atan2(direction.y, direction.x);
        t.position = {position.x, position.y};
        // Position, height and rotation are left untransformed in the layout, because the current
        // transform is handed over with it.
        list_.addText(layoutSingleLineText(t), transforms_.back());
    }

    void setTraits() { list_.setTraits(traits_); }

    // 1 to 255 are palette colours; 0 and anything from 256 up select the block's or the layer's
    // colour.
    void colorIndex(std::uint32_t index) {
        if (index == 0)
            traits_.color = {OdGsColor::Kind::kByBlock, 0};
        else if (index >= 256)
            traits_.color = {OdGsColor::Kind::kByLayer, 256};
        else
            traits_.color = OdGsColor::index(index);
        setTraits();
    }

    void trueColor(std::uint32_t raw) {
        // The top byte tells how to read the rest: 0xC2FF0000 is the RGB value 0xFF0000, and
        // 0xC3000001 is colour index 1. Other top bytes keep the current colour.
        switch (raw >> 24) {
            case 0xC0: traits_.color = {OdGsColor::Kind::kByLayer, 256}; break;
            case 0xC1: traits_.color = {OdGsColor::Kind::kByBlock, 0}; break;
            case 0xC2: traits_.color = OdGsColor::rgb(raw & 0xFFFFFF); break;
            // Returns at once because colorIndex() has already passed the traits on.
            case 0xC3: colorIndex(raw & 0xFF); return;
            default: return;
        }
        setTraits();
    }

    void layer(std::uint32_t index) {
        OdDbDatabase* db = ctx_.database();
        if (!db) return;
        OdSmartPtr<OdDbLayerTable> table = OdDbLayerTable::cast(db->getLayerTableId().openObject().get());
        // The stream names a layer by its position in the layer table; a position past the end
        // keeps the current layer.
        if (!table || index >= table->recordIds().size()) return;
        traits_.layer = ctx_.layerIndex(table->recordIds()[index]);
        setTraits();
    }

    void record(std::uint32_t type, Reader& r) {
        switch (type) {
            case 2: {  // circle
                const OdGePoint3d c = r.point();
                const double radius = r.real();
                const OdGeVector3d n = r.point().asVector();
                if (r.ok()) arc(c, radius, n, {}, 2 * M_PI, 0);
                break;
            }
            case 3:    // circle through three points
            case 5: {  // arc through three points, which may lie in any plane
                const OdGePoint3d a = r.point(), b = r.point(), c = r.point();
                const std::uint32_t arcType = type == 5 ? r.u32() : 0;
                OdGePoint3d m;
                OdGeVector3d n;
                if (!r.ok() || !circumcenter(a, b, c, m, n)) break;
                const OdGeVector3d start = a - m, end = c - m;
                // counter-clockwise about the normal the order a, b, c gives, so through b
                double sweep = std::atan2(n.dotProduct(start.crossProduct(end)), start.dotProduct(end));
                // atan2 gives -π to π, and arcs beyond a half turn come out negative. From (1,0)
                // through (-1,0) to (0,-1) it gives -π/2, which becomes 3π/2 and so passes through
                // the middle point.
                if (sweep <= 0) sweep += 2 * M_PI;
                arc(m, start.length(), n, start, type == 3 ? 2 * M_PI : sweep, arcType);
                break;
            }
            case 4: {  // circular arc
                const OdGePoint3d c = r.point();
                const double radius = r.real();
                const OdGeVector3d n = r.point().asVector(), start = r.point().asVector();
                const double sweep = r.real();
                const std::uint32_t arcType = r.u32();
                if (r.ok()) arc(c, radius, n, start, sweep, arcType);
                break;
            }
            case 6:     // polyline
            case 7:     // polygon
            case 32: {  // polyline with a normal
                const std::uint32_t n = r.u32();
                polyline(points(r, n), type == 7);
                break;
            }
            case 8: {  // mesh of rows and columns
                const std::uint32_t rows = r.u32(), columns = r.u32();
                // Multiplied in 64 bits because 65536 by 65536 would wrap to 0 in 32. Once this
                // passes, the 32-bit product below is exact.
                if (rows == 0 || columns == 0 || std::uint64_t(rows) * columns > r.remaining() / 24) break;
                const auto grid = points(r, rows * columns);
                if (grid.empty()) break;
                for (std::uint32_t i = 0; i < rows; ++i)
                    list_.addPolyline(
                        std::vector<OdGePoint2d>(grid.begin() + i * columns, grid.begin() + (i + 1) * columns), false);
                for (std::uint32_t j = 0; j < columns; ++j) {
                    std::vector<OdGePoint2d> column;
                    // Points are stored row by row: in a mesh of 2 rows and 3 columns, column 1 is
                    // made of points 1 and 4.
                    for (std::uint32_t i = 0; i < rows; ++i) column.push_back(grid[i * columns + j]);
                    list_.addPolyline(column, false);
                }
                break;
            }
            case 9: {  // shell: vertices, then faces as counts and vertex indexes
                const auto vertices = points(r, r.u32());
                // Counts the numbers in the face list, not the faces: a single triangle, stored as
                // 3, 0, 1, 2, has 4 entries.
                const std::uint32_t entries = r.u32();
                for (std::uint32_t read = 0; r.ok() && read < entries && r.remaining() >= 4;) {
                    // A negative count is taken by its magnitude, so -3 also reads three indexes
                    // and gives a loop of its own.
                    const auto count = std::uint32_t(std::abs(std::int32_t(r.u32())));
                    read += 1 + count;
                    if (count > r.remaining() / 4) break;
                    std::vector<OdGePoint2d> face;
                    for (std::uint32_t k = 0; k < count; ++k) {
                        const std::uint32_t index = r.u32();
                        // An index outside the vertices is left out and the face is drawn from the
                        // others.
                        if (index < vertices.size()) face.push_back(vertices[index]);
                    }
                    polyline(std::move(face), true);
                }
                break;
            }
            case 10: text(r, false, false); break;
            case 36: text(r, false, true); break;
            case 11: text(r, true, false); break;
            case 38: text(r, true, true); break;
            case 12:    // construction line
            case 13: {  // ray
                const OdGePoint2d a = place(r.point()), b = place(r.point());
                // Compared after flattening, so two points that differ only in z have no direction
                // in plan and draw nothing.
                if (!r.ok() || a.isEqualTo(b)) break;
                // The direction is normalised after the transform, so the length does not depend
                // on its scale.
                const OdGeVector2d d = (b - a).normal() * 1e8;
                list_.addPolyline({type == 12 ? a - d : a, a + d}, false);
                list_.limitExtentsTo(a);
                break;
            }
            case 14: colorIndex(r.u32()); break;
            case 16: layer(r.u32()); break;
            case 20: fill_ = r.u32() != 0; break;
            case 22: trueColor(r.u32()); break;
            case 23: {
                const auto lw = std::int32_t(r.u32());
                // A value outside the range leaves the current lineweight; those inside fit the
                // 16-bit field.
                if (r.ok() && lw >= -3 && lw <= 211) {
                    traits_.lineweight = std::int16_t(lw);
                    setTraits();
                }
                break;
            }
            case 29:  // push a model transform
            case 30: {
                double v[16];
                for (double& x : v) x = r.real();
                if (!r.ok() || transforms_.size() >= kMaxTransformDepth) break;
                // The matrix is stored by rows. Its x and y rows give the plan transform, with the
                // shift in v[3] and v[7]; what concerns z is dropped.
                const OdAffine2d pushed{v[0], v[4], v[1], v[5], v[3], v[7]};
                // The new transform is applied first and the enclosing ones after it, so the top
                // entry alone takes a point all the way out.
                transforms_.push_back(pushed.then(transforms_.back()));
                break;
            }
            case 31:
                // A pop without a matching push is ignored, which keeps the bottom entry in place.
                if (transforms_.size() > 1) transforms_.pop_back();
                break;
            default: break;  // extents, clips, markers and the rest change nothing drawn here
        }
    }

    OdGsDisplayList& list_;
    OdGsDbDrawContext& ctx_;
    OdGsTraits traits_;
    std::vector<OdAffine2d> transforms_;
    bool fill_ = false;
};

}  // namespace

// Returns true with the decoded bytes in out, or false with out empty.
bool odgsProxyGraphicsOf(const OdDbEntity& entity, std::vector<std::uint8_t>& out) {
    out.clear();
    const OdDbKeptGroups& groups = entity.keptGroups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // the byte count (92, or 160 for large streams), then the data in binary chunks
        if ((groups[i].code != 92 && groups[i].code != 160) || groups[i].type == OdDxfType::kString) continue;
        const std::int64_t size = groups[i].integer;
        // 8 bytes or fewer leave no room for a record after the stream's header.
        if (size <= 8 || std::uint64_t(size) > kMaxGraphicsBytes) continue;
        // The announced size is checked between chunks, so the last chunk is taken whole.
        for (std::size_t j = i + 1; j < groups.size() && groups[j].code == 310 && out.size() < std::size_t(size); ++j) {
            const std::string& hex = groups[j].text;
            for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
                const int hi = hexValue(hex[k]), lo = hexValue(hex[k + 1]);
                // A character that is not a digit ends this chunk only; decoding goes on with the
                // next one.
                if (hi < 0 || lo < 0) break;
                out.push_back(std::uint8_t(hi * 16 + lo));
            }
        }
        if (out.size() >= 8) return true;
        // Too little data for a header is discarded, and a later size group may still supply the
        // stream.
        out.clear();
    }
    return false;
}

void odgsDrawProxyGraphics(const std::vector<std::uint8_t>& data, OdGiWorldDraw& wd, OdGsDbDrawContext& ctx,
                           const OdGsTraits& traits) {
    // A painter made for each call keeps one stream's transforms, fill mode and traits from
    // carrying over into the next.
    GraphicsPainter(wd.displayList(), ctx, traits).draw(data.data(), data.size());
}
