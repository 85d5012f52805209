// Render presets of the real-time renderer in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/render_settings_layout.h"

namespace dwgio {

// Decodes one render preset in two passes: every field is read into a local first, then the DXF
// groups are written in their own order. The split lets the length check run before any output,
// and lets the preset flag, read last, close the groups.
bool DecodeRapidRtRenderSettings(Decoding& x) {
    // Returning here leaves the data unread and nothing written.
    if (!RenderSettingsLayoutConfirmed(x.version())) return false;
    DwgBitReader& r = x.d();
    const std::int32_t baseVersion = r.BL();
    const std::wstring name = x.T();
    const bool materials = r.B(), textureSampling = r.B(), backFaces = r.B(), shadows = r.B();
    const std::wstring previewFile = x.T(), description = x.T();
    const std::int32_t displayIndex = r.BL();
    const std::int32_t version = r.BL();
    const std::int32_t durationType = r.BL(), levels = r.BL(), minutes = r.BL();
    const std::int32_t accuracy = r.BL(), filterType = r.BL();
    const double filterWidth = r.BD(), filterHeight = r.BD();
    const bool predefined = r.B();
    // Leftover bits mean the assumed layout does not fit this object, so the values read may be
    // wrong as well.
    if (r.remaining() != 0) Fail("render settings do not end where their fields do");

    x.WriteObjectStart("RAPIDRTRENDERSETTINGS", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbRenderSettings");
    w.integer(90, baseVersion);
    w.text(1, name);
    // These four flags share code 290 with the preset flag at the end, so only their position
    // tells them apart.
    for (bool flag : {materials, textureSampling, backFaces, shadows}) w.integer(290, flag ? 1 : 0);
    w.text(1, previewFile);
    w.text(1, description);
    w.integer(90, displayIndex);
    w.ascii(100, "AcDbRapidRTRenderSettings");
    w.integer(90, version);
    w.integer(70, durationType);
    w.integer(90, levels);
    w.integer(90, minutes);
    w.integer(70, accuracy);
    w.integer(70, filterType);
    w.real(40, filterWidth);
    w.real(40, filterHeight);
    // The twins write the preset flag last, after the renderer's own fields, where the file keeps it.
    w.integer(290, predefined ? 1 : 0);
    return true;
}

}  // namespace dwgio
