// Multileader styles in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

// Colours of styles are written as the whole colour word: method byte and value.
std::int32_t ColorWord(const DwgColor& c) {
    // A colour with RGB wins over its index; the word is passed on whole, with its top byte.
    if (c.hasRgb) return static_cast<std::int32_t>(c.rgb);
    // Index 256 is ByLayer and 0 is ByBlock; each has its own method byte and no value.
    if (c.index == 256) return static_cast<std::int32_t>(0xC0000000u);
    if (c.index == 0) return static_cast<std::int32_t>(0xC1000000u);
    // The index goes into the low byte, so index 1 gives 0xC3000001, which is written as the
    // signed number -1023410175.
    return static_cast<std::int32_t>(0xC3000000u | (static_cast<std::uint32_t>(c.index) & 0xFF));
}

}  // namespace

// Reads all fields into locals in stored order and only then writes them, because the DXF order
// differs in places. The reads are positional: moving, adding or dropping one misplaces those
// after it. The version tests around the writes repeat those around the reads, so a field that the
// file version lacks gets no group.
bool DecodeMleaderStyle(Decoding& x) {
    DwgBitReader& r = x.d();
    int version = 0;
    if (x.atLeast(DwgVersion::R2010)) version = r.BS();
    const int contentType = r.BS(), multiOrder = r.BS(), leaderOrder = r.BS();
    const std::int32_t maxPoints = r.BL();
    const double firstAngle = r.BD(), secondAngle = r.BD();
    const int leaderType = r.BS();
    const DwgColor leaderColor = x.CMC();
    const std::uint64_t leaderLinetype = x.H();
    const std::int32_t leaderWeight = r.BL();
    const bool landing = r.B();
    const double landingGap = r.BD();
    const bool dogleg = r.B();
    const double doglegLength = r.BD();
    const std::wstring description = x.T();
    const std::uint64_t arrow = x.H();
    const double arrowSize = r.BD();
    const std::wstring text = x.T();
    const std::uint64_t textStyle = x.H();
    // The four shorts are stored in this order, but their group codes are not consecutive: the
    // right attachment goes out as 178, between 174 and 175.
    const int leftAttachment = r.BS(), rightAttachment = r.BS(), angleType = r.BS(), alignment = r.BS();
    const DwgColor textColor = x.CMC();
    const double textHeight = r.BD();
    const bool frame = r.B(), alignLeft = r.B();
    const double alignSpace = r.BD();
    const std::uint64_t block = x.H();
    const DwgColor blockColor = x.CMC();
    const DwgPoint3 blockScale = r.BD3();
    const bool scaleBlock = r.B();
    const double blockRotation = r.BD();
    const bool rotateBlock = r.B();
    const int connection = r.BS();
    const double scale = r.BD();
    // Stored with annotative first, while the groups below put changed (295) before annotative
    // (296).
    const bool annotative = r.B(), changed = r.B();
    const double breakGap = r.BD();
    // These starting values never reach the output: before R2010 the three fields are neither read
    // nor written.
    int direction = 0, bottom = 9, top = 9;
    if (x.atLeast(DwgVersion::R2010)) {
        direction = r.BS();
        bottom = r.BS();
        top = r.BS();
    }
    bool extended = false;
    if (x.atLeast(DwgVersion::R2013)) extended = r.B();

    x.WriteObjectStart("MLEADERSTYLE", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbMLeaderStyle");
    if (x.atLeast(DwgVersion::R2010)) w.integer(179, version);
    w.integer(170, contentType);
    w.integer(171, multiOrder);
    w.integer(172, leaderOrder);
    w.integer(90, maxPoints);
    // Both angles are written as stored, without conversion to degrees.
    w.real(40, firstAngle);
    w.real(41, secondAngle);
    w.integer(173, leaderType);
    w.integer(91, ColorWord(leaderColor));
    w.handle(340, leaderLinetype);
    w.integer(92, leaderWeight);
    w.integer(290, landing ? 1 : 0);
    w.real(42, landingGap);
    w.integer(291, dogleg ? 1 : 0);
    w.real(43, doglegLength);
    w.text(3, description);
    // A null arrow handle gets no group, and the same goes for the block below; the linetype and
    // text style handles are written even when null.
    if (arrow != 0) w.handle(341, arrow);
    w.real(44, arrowSize);
    w.text(300, text);
    w.handle(342, textStyle);
    w.integer(174, leftAttachment);
    w.integer(178, rightAttachment);
    w.integer(175, angleType);
    w.integer(176, alignment);
    w.integer(93, ColorWord(textColor));
    w.real(45, textHeight);
    w.integer(292, frame ? 1 : 0);
    w.integer(297, alignLeft ? 1 : 0);
    w.real(46, alignSpace);
    if (block != 0) w.handle(343, block);
    w.integer(94, ColorWord(blockColor));
    // The three scale factors have separate codes, 47, 49 and 140, so they cannot go out as one
    // point.
    w.real(47, blockScale.x);
    w.real(49, blockScale.y);
    w.real(140, blockScale.z);
    w.integer(293, scaleBlock ? 1 : 0);
    w.real(141, blockRotation);
    w.integer(294, rotateBlock ? 1 : 0);
    w.integer(177, connection);
    w.real(142, scale);
    w.integer(295, changed ? 1 : 0);
    w.integer(296, annotative ? 1 : 0);
    w.real(143, breakGap);
    if (x.atLeast(DwgVersion::R2010)) {
        w.integer(271, direction);
        w.integer(272, bottom);
        w.integer(273, top);
    }
    if (x.atLeast(DwgVersion::R2013)) w.integer(298, extended ? 1 : 0);
    return true;
}

}  // namespace dwgio
