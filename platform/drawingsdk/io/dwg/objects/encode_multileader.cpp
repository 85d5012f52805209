// MULTILEADER in DWG bit order, from the groups the kernel keeps for it: the inverse of
// decode_multileader.cpp.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/multileader_fields.h"

namespace dwgio {
namespace {

// Writes a parsed multileader as a run of DWG fields. Fields drives the order: the context comes
// first, with its roots, their lines and the lines' breaks nested inside it, then the style and
// override values of the leader as a whole. Lists carry their count in front, and the version
// checks add or drop fields, so a reader stays in step only if it makes the same choices in the
// same order.
class MleaderWriter {
public:
    // Both references point into the same Encoding, which must outlive the writer. Plain values go
    // through w_, while references, texts and colors go through x_.
    explicit MleaderWriter(Encoding& x) : x_(x), w_(x.d()) {}

    void Fields(const MleaderFields& f) {
        if (x_.atLeast(DwgVersion::R2010)) w_.BS(static_cast<std::int16_t>(f.version));
        Context(f.context);
        x_.H(5, f.style);
        w_.BL(f.overrides);
        w_.BS(static_cast<std::int16_t>(f.leaderType));
        Color(f.leaderColor);
        x_.H(5, f.leaderLinetype);
        w_.BL(f.leaderWeight);
        w_.B(f.landing);
        w_.B(f.dogleg);
        w_.BD(f.doglegLength);
        x_.H(5, f.arrow);
        w_.BD(f.arrowSize);
        w_.BS(static_cast<std::int16_t>(f.contentType));
        x_.H(5, f.textStyle);
        w_.BS(static_cast<std::int16_t>(f.textLeftAttachment));
        w_.BS(static_cast<std::int16_t>(f.textRightAttachment));
        w_.BS(static_cast<std::int16_t>(f.textAngleType));
        w_.BS(static_cast<std::int16_t>(f.textAlignment));
        Color(f.textColor);
        w_.B(f.textFrame);
        x_.H(5, f.block);
        Color(f.blockColor);
        w_.BD3(f.blockScale);
        w_.BD(f.blockRotation);
        w_.BS(static_cast<std::int16_t>(f.blockConnection));
        w_.B(f.annotative);
        // Before R2010 the arrowheads form a list of their own; from R2010 on the list is left
        // out, and each line carries its own arrow reference (see Line).
        if (!x_.atLeast(DwgVersion::R2010)) {
            Count(f.arrowheads.size());
            for (const MleaderArrowhead& a : f.arrowheads) {
                w_.B(a.isDefault);
                x_.H(5, a.arrow);
            }
        }
        Count(f.labels.size());
        for (const MleaderBlockLabel& l : f.labels) {
            x_.H(5, l.attributeDefinition);
            x_.T(l.text);
            w_.BS(static_cast<std::int16_t>(l.uiIndex));
            w_.BD(l.width);
        }
        w_.B(f.textDirectionNegative);
        w_.BS(static_cast<std::int16_t>(f.ipeAlign));
        w_.BS(static_cast<std::int16_t>(f.justification));
        w_.BD(f.scale);
        if (x_.atLeast(DwgVersion::R2010)) {
            w_.BS(static_cast<std::int16_t>(f.attachmentDirection));
            w_.BS(static_cast<std::int16_t>(f.topAttachment));
            w_.BS(static_cast<std::int16_t>(f.bottomAttachment));
        }
        if (x_.atLeast(DwgVersion::R2013)) w_.B(f.extendToText);
    }

private:
    // A zero count is still written for an empty list, since the count is what tells the reader
    // how many items follow.
    void Count(std::size_t n) { w_.BL(static_cast<std::int32_t>(n)); }
    void Color(std::uint32_t word) { x_.CMC(ColorOfWord(word)); }

    void Breaks(const std::vector<MleaderBreak>& breaks) {
        Count(breaks.size());
        for (const MleaderBreak& b : breaks) {
            w_.BD3(b.start);
            w_.BD3(b.end);
        }
    }

    // Breaks nest twice: a count of broken segments, then for each its segment number and a
    // counted list of start and end pairs. One segment with two gaps gives 1, the segment, 2 and
    // four points.
    void Line(const MleaderLine& l) {
        Count(l.points.size());
        for (const DwgPoint3& p : l.points) w_.BD3(p);
        Count(l.breaks.size());
        for (const MleaderLineBreak& b : l.breaks) {
            w_.BL(b.segment);
            Breaks(b.pairs);
        }
        w_.BL(l.index);
        // Per-line overrides exist only from R2010 on; for earlier targets these values of the
        // line are dropped.
        if (x_.atLeast(DwgVersion::R2010)) {
            w_.BS(static_cast<std::int16_t>(l.type));
            Color(l.color);
            x_.H(5, l.linetype);
            w_.BL(l.weight);
            w_.BD(l.arrowSize);
            x_.H(5, l.arrow);
            w_.BL(l.overrides);
        }
    }

    // Lines are written inside their root, between the dogleg length and the attachment direction,
    // so a root cannot be finished before all its lines are.
    void Root(const MleaderRoot& r) {
        w_.B(r.hasLastPoint);
        w_.B(r.hasDogleg);
        w_.BD3(r.lastPoint);
        w_.BD3(r.doglegDirection);
        Breaks(r.breaks);
        w_.BL(r.index);
        w_.BD(r.doglegLength);
        Count(r.lines.size());
        for (const MleaderLine& l : r.lines) Line(l);
        if (x_.atLeast(DwgVersion::R2010)) w_.BS(static_cast<std::int16_t>(r.attachmentDirection));
    }

    void Text(const MleaderContext& c) {
        x_.T(c.text);
        w_.BD3(c.textNormal);
        x_.H(5, c.textStyle);
        w_.BD3(c.textLocation);
        w_.BD3(c.textDirection);
        w_.BD(c.textRotation);
        w_.BD(c.textWidth);
        w_.BD(c.textBoxHeight);
        w_.BD(c.lineSpacing);
        w_.BS(static_cast<std::int16_t>(c.lineSpacingStyle));
        Color(c.textColor);
        w_.BS(static_cast<std::int16_t>(c.attachment));
        w_.BS(static_cast<std::int16_t>(c.flowDirection));
        Color(c.backgroundColor);
        w_.BD(c.backgroundScale);
        w_.BL(c.backgroundTransparency);
        w_.B(c.backgroundOn);
        w_.B(c.backgroundMask);
        w_.BS(static_cast<std::int16_t>(c.columnType));
        w_.B(c.autoHeight);
        w_.BD(c.columnWidth);
        w_.BD(c.columnGutter);
        w_.B(c.columnFlowReversed);
        Count(c.columnSizes.size());
        for (double s : c.columnSizes) w_.BD(s);
        w_.B(c.wordBreak);
        // A fixed closing bit with no field behind it; the block or plane data follows directly,
        // so it has to stay.
        w_.B(false);
    }

    void Block(const MleaderContext& c) {
        // The context refers to its block with code 4, whereas Fields uses code 5 for the leader's
        // own block reference.
        x_.H(4, c.block);
        w_.BD3(c.blockNormal);
        w_.BD3(c.blockLocation);
        w_.BD3(c.blockScale);
        w_.BD(c.blockRotation);
        Color(c.blockColor);
        // Unlike the column sizes, the matrix goes without a count, so the reader must already
        // know its length.
        for (double v : c.blockMatrix) w_.BD(v);
    }

    void Context(const MleaderContext& c) {
        Count(c.roots.size());
        for (const MleaderRoot& r : c.roots) Root(r);
        w_.BD(c.scale);
        w_.BD3(c.contentBase);
        w_.BD(c.textHeight);
        w_.BD(c.arrowSize);
        w_.BD(c.landingGap);
        w_.BS(static_cast<std::int16_t>(c.leftAttachment));
        w_.BS(static_cast<std::int16_t>(c.rightAttachment));
        w_.BS(static_cast<std::int16_t>(c.textAlignment));
        w_.BS(static_cast<std::int16_t>(c.blockAttachment));
        w_.B(c.hasText);
        // Text wins over a block: the bit for a block is written only when there is no text. Text
        // gives 1, a block alone gives 0 then 1, and neither gives 0 then 0.
        if (c.hasText) {
            Text(c);
        } else {
            w_.B(c.hasBlock);
            if (c.hasBlock) Block(c);
        }
        // The plane follows whichever content was written, even when there was none.
        w_.BD3(c.planeOrigin);
        w_.BD3(c.planeX);
        w_.BD3(c.planeY);
        w_.B(c.normalReversed);
        if (x_.atLeast(DwgVersion::R2010)) {
            w_.BS(static_cast<std::int16_t>(c.topAttachment));
            w_.BS(static_cast<std::int16_t>(c.bottomAttachment));
        }
    }

    Encoding& x_;
    DwgBitWriter& w_;
};

}  // namespace

std::uint16_t EncodeMultileader(Encoding& x, std::uint16_t type) {
    // Type 0 means there is no type to store the object under, so nothing is parsed or written.
    if (type == 0) return 0;
    MleaderWriter(x).Fields(ParseMleaderGroups(x.g.Subclass("AcDbMLeader")));
    return type;
}

}  // namespace dwgio
