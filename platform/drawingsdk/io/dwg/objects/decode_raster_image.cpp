// Raster images and wipeouts in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_raster_image.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// IMAGE and WIPEOUT share their fields.
template <class Image>
void RasterImage(Decoding& x, const char* dxfType) {
    DwgBitReader& r = x.d();
    // Fields are taken strictly in stored order, since each read starts where the last one ended.
    // Declarators in one statement run left to right, so origin, u and v can share a line; as
    // arguments of a single call their order would not be fixed.
    const std::int32_t version = r.BL();
    const DwgPoint3 origin = r.BD3(), u = r.BD3(), v = r.BD3();
    const DwgPoint2 size = r.RD2();
    const int display = r.BS();
    const bool clipping = r.B();
    const int brightness = r.RC(), contrast = r.RC(), fade = r.RC();
    bool clipInverted = false;
    // The flag is in the data only from R2010 on. Reading it for an older file would shift the
    // boundary type and everything after it by one bit.
    if (x.atLeast(DwgVersion::R2010)) clipInverted = r.B();
    const int boundaryType = r.BS();
    std::vector<DwgPoint2> boundary;
    // Type 1 stores exactly two points with no count before them; the other types store a count
    // first.
    if (boundaryType == 1) {
        boundary.push_back(r.RD2());
        boundary.push_back(r.RD2());
    } else {
        const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
        // A point takes 128 bits, two raw doubles of 64. The count is checked before the resize,
        // so a damaged one does not size the vector.
        CheckCount(x, count, 128, CountedIn::Data);
        boundary.resize(count);
        for (auto& p : boundary) p = r.RD2();
        // DXF lists a polygon closed, its first vertex repeated.
        if (count >= 3 && (boundary.front().x != boundary.back().x || boundary.front().y != boundary.back().y)) {
            // Four distinct corners become five points; a list that already ends on its first
            // vertex stays as it is.
            boundary.push_back(boundary.front());
        }
    }
    const std::uint64_t definition = x.H(), reactor = x.H();

    // Comparing through a string_view compares the characters; a bare == on the pointers would
    // compare addresses.
    const bool wipeout = std::string_view(dxfType) == "WIPEOUT";
    x.WriteEntityStart(dxfType);
    DxfGroupWriter& w = x.w;
    w.ascii(100, wipeout ? "AcDbWipeout" : "AcDbRasterImage");
    w.integer(Field<Image, "class_version">.code, version);
    WritePoint(w, Field<Image, "insert">.code, origin);
    WritePoint(w, Field<Image, "u_pixel">.code, u);
    WritePoint(w, Field<Image, "v_pixel">.code, v);
    w.point2(Field<Image, "image_size">.code, size.x, size.y);
    w.handle(Field<Image, "image_def_handle">.code, definition);
    w.integer(Field<Image, "flags">.code, display);
    w.integer(Field<Image, "clipping">.code, clipping ? 1 : 0);
    w.integer(Field<Image, "brightness">.code, brightness);
    w.integer(Field<Image, "contrast">.code, contrast);
    w.integer(Field<Image, "fade">.code, fade);
    w.handle(Field<Image, "image_def_reactor_handle">.code, reactor);
    w.integer(71, boundaryType);
    // This is the size after closing, so it can be one more than the count the file stores.
    w.integer(91, static_cast<std::int32_t>(boundary.size()));
    for (const auto& p : boundary) w.point2(14, p.x, p.y);
    if (x.atLeast(DwgVersion::R2010)) w.integer(290, clipInverted ? 1 : 0);
}

}  // namespace

bool DecodeImage(Decoding& x) {
    RasterImage<OdDbRasterImage>(x, "IMAGE");
    return true;
}

bool DecodeWipeout(Decoding& x) {
    RasterImage<OdDbWipeout>(x, "WIPEOUT");
    return true;
}

}  // namespace dwgio
