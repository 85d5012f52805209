// MULTILEADER in DWG bit order: its context data (leaders, lines, text or block content), then
// the leader properties of the entity, written as the groups DXF files have.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/objects/multileader_fields.h"

namespace dwgio {
namespace {

// Counts are checked against the bits left, so that a damaged count fails instead of allocating.
std::uint32_t Count(Decoding& x, std::size_t minBitsEach) {
    // The count is read first, so the limit comes from the bits that follow it. With 120 bits left
    // and a minimum of 6 bits each, 120 / 6 + 1 = 21 elements pass and 22 fail. minBitsEach has to
    // be a lower bound for what one element takes, or valid drawings are refused, and it must not
    // be 0 because it is a divisor.
    const std::int32_t n = x.d().BL();
    if (n < 0 || static_cast<std::uint64_t>(n) > x.d().remaining() / minBitsEach + 1) {
        Fail("a multileader's element count is damaged");
    }
    return static_cast<std::uint32_t>(n);
}

// Packs a colour into one 32-bit word: an RGB value as it stands, ByLayer and ByBlock as their own
// constants, and otherwise 0xC3 in the top byte with the index in the lowest, so index 1 gives
// 0xC3000001. Index 256 is tested before the mask, which would turn it into 0.
std::uint32_t ColorWordOf(const DwgColor& c) {
    if (c.hasRgb) return c.rgb;
    if (c.index == 256) return kColorByLayer;
    if (c.index == 0) return kColorByBlock;
    return 0xC3000000u | (static_cast<std::uint32_t>(c.index) & 0xFF);
}

std::uint32_t Color(Decoding& x) { return ColorWordOf(x.CMC()); }

// A BD takes at least 2 bits, so a pair of points takes at least 12; the 6 asked for here cannot
// refuse a valid count.
std::vector<MleaderBreak> Breaks(Decoding& x) {
    std::vector<MleaderBreak> out(Count(x, 6));
    for (auto& b : out) {
        b.start = x.d().BD3();
        b.end = x.d().BD3();
    }
    return out;
}

MleaderLine Line(Decoding& x) {
    DwgBitReader& r = x.d();
    MleaderLine l;
    l.points.resize(Count(x, 6));
    for (auto& p : l.points) p = r.BD3();
    // An entry takes at least 4 bits even when it holds no pairs: 2 for the segment number and 2
    // for the count that Breaks reads.
    l.breaks.resize(Count(x, 4));
    for (auto& b : l.breaks) {
        b.segment = r.BL();
        b.pairs = Breaks(x);
    }
    l.index = r.BL();
    // These seven fields are in the stream only from R2010 on. Reading them from an older file
    // would use up the bits of the next line or root.
    if (x.atLeast(DwgVersion::R2010)) {
        l.type = r.BS();
        l.color = Color(x);
        l.linetype = x.H();
        l.weight = r.BL();
        l.arrowSize = r.BD();
        l.arrow = x.H();
        l.overrides = r.BL();
    }
    return l;
}

MleaderRoot Root(Decoding& x) {
    DwgBitReader& r = x.d();
    MleaderRoot root;
    root.hasLastPoint = r.B();
    root.hasDogleg = r.B();
    // Both points are read whatever the two flags say; the flags describe them but do not make
    // them optional in the stream.
    root.lastPoint = r.BD3();
    root.doglegDirection = r.BD3();
    root.breaks = Breaks(x);
    root.index = r.BL();
    root.doglegLength = r.BD();
    root.lines.resize(Count(x, 8));
    for (auto& l : root.lines) l = Line(x);
    if (x.atLeast(DwgVersion::R2010)) root.attachmentDirection = r.BS();
    return root;
}

void TextContent(Decoding& x, MleaderContext& c) {
    DwgBitReader& r = x.d();
    c.text = x.T();
    c.textNormal = r.BD3();
    c.textStyle = x.H();
    c.textLocation = r.BD3();
    c.textDirection = r.BD3();
    c.textRotation = r.BD();
    c.textWidth = r.BD();
    c.textBoxHeight = r.BD();
    c.lineSpacing = r.BD();
    c.lineSpacingStyle = r.BS();
    c.textColor = Color(x);
    c.attachment = r.BS();
    c.flowDirection = r.BS();
    c.backgroundColor = Color(x);
    c.backgroundScale = r.BD();
    c.backgroundTransparency = r.BL();
    c.backgroundOn = r.B();
    c.backgroundMask = r.B();
    c.columnType = r.BS();
    c.autoHeight = r.B();
    c.columnWidth = r.BD();
    c.columnGutter = r.BD();
    c.columnFlowReversed = r.B();
    c.columnSizes.resize(Count(x, 2));
    for (double& s : c.columnSizes) s = r.BD();
    c.wordBreak = r.B();
    // One more bit ends the text content. Its value is dropped, but without this read the plane
    // that Context reads next would start a bit early.
    r.B();
}

void BlockContent(Decoding& x, MleaderContext& c) {
    DwgBitReader& r = x.d();
    c.block = x.H();
    c.blockNormal = r.BD3();
    c.blockLocation = r.BD3();
    c.blockScale = r.BD3();
    c.blockRotation = r.BD();
    c.blockColor = Color(x);
    // The size of blockMatrix decides how many values are read, so changing that array also
    // changes what is taken from the stream.
    for (double& v : c.blockMatrix) v = r.BD();
}

MleaderContext Context(Decoding& x) {
    DwgBitReader& r = x.d();
    MleaderContext c;
    c.roots.resize(Count(x, 16));
    for (auto& root : c.roots) root = Root(x);
    c.scale = r.BD();
    c.contentBase = r.BD3();
    c.textHeight = r.BD();
    c.arrowSize = r.BD();
    c.landingGap = r.BD();
    c.leftAttachment = r.BS();
    c.rightAttachment = r.BS();
    c.textAlignment = r.BS();
    c.blockAttachment = r.BS();
    c.hasText = r.B();
    // The block flag is stored only when the text flag is clear. Reading it in both cases would
    // shift everything after it.
    if (c.hasText) {
        TextContent(x, c);
    } else {
        c.hasBlock = r.B();
        if (c.hasBlock) BlockContent(x, c);
    }
    c.planeOrigin = r.BD3();
    c.planeX = r.BD3();
    c.planeY = r.BD3();
    c.normalReversed = r.B();
    if (x.atLeast(DwgVersion::R2010)) {
        c.topAttachment = r.BS();
        c.bottomAttachment = r.BS();
    }
    return c;
}

MleaderFields Fields(Decoding& x) {
    DwgBitReader& r = x.d();
    MleaderFields f;
    if (x.atLeast(DwgVersion::R2010)) f.version = r.BS();
    f.context = Context(x);
    f.style = x.H();
    f.overrides = r.BL();
    f.leaderType = r.BS();
    f.leaderColor = Color(x);
    f.leaderLinetype = x.H();
    f.leaderWeight = r.BL();
    f.landing = r.B();
    f.dogleg = r.B();
    f.doglegLength = r.BD();
    f.arrow = x.H();
    f.arrowSize = r.BD();
    f.contentType = r.BS();
    f.textStyle = x.H();
    f.textLeftAttachment = r.BS();
    f.textRightAttachment = r.BS();
    f.textAngleType = r.BS();
    f.textAlignment = r.BS();
    f.textColor = Color(x);
    f.textFrame = r.B();
    f.block = x.H();
    f.blockColor = Color(x);
    f.blockScale = r.BD3();
    f.blockRotation = r.BD();
    f.blockConnection = r.BS();
    f.annotative = r.B();
    // Only files before R2010 have this list. The minimum is the single bit of isDefault; the
    // handle is left out of the estimate.
    if (!x.atLeast(DwgVersion::R2010)) {
        f.arrowheads.resize(Count(x, 1));
        for (auto& a : f.arrowheads) {
            a.isDefault = r.B();
            a.arrow = x.H();
        }
    }
    // The minimum of 4 bits is 2 for uiIndex and 2 for width, leaving out the text and the handle.
    f.labels.resize(Count(x, 4));
    for (auto& l : f.labels) {
        l.attributeDefinition = x.H();
        l.text = x.T();
        l.uiIndex = r.BS();
        l.width = r.BD();
    }
    f.textDirectionNegative = r.B();
    f.ipeAlign = r.BS();
    f.justification = r.BS();
    f.scale = r.BD();
    if (x.atLeast(DwgVersion::R2010)) {
        f.attachmentDirection = r.BS();
        f.topAttachment = r.BS();
        f.bottomAttachment = r.BS();
    }
    if (x.atLeast(DwgVersion::R2013)) f.extendToText = r.B();
    return f;
}

}  // namespace

bool DecodeMultileader(Decoding& x) {
    // Multileaders came after R14; an older file holds them only as proxies.
    if (!x.atLeast(DwgVersion::R2000)) return false;
    // Every field is read before the first group is written, so a damaged count is met while the
    // output still holds nothing of this entity.
    const MleaderFields f = Fields(x);
    x.WriteEntityStart("MULTILEADER");
    x.w.ascii(100, "AcDbMLeader");
    WriteMleaderGroups(f, x.version(), x.w);
    return true;
}

}  // namespace dwgio
