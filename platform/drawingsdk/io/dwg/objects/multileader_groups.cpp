// A multileader's fields as DXF groups and back. The groups nest: the context data between
// "CONTEXT_DATA{" and "}", each leader between "LEADER{" and "}", each of its lines between
// "LEADER_LINE{" and "}"; the entity's own leader properties follow the context data.
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/multileader_fields.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "platform/drawingsdk/rx/od_string.h"

namespace dwgio {
namespace {

constexpr std::size_t kMaxElements = 1u << 16;  // per list: beyond what a drawing can hold

// Flags go out as the integers 1 and 0; Cursor::Bool takes back every value but zero as true.
void B(DxfGroupWriter& w, int code, bool v) { w.integer(code, v ? 1 : 0); }
// The word is written as a signed 32-bit number, so by-block, 0xC1000000, appears as -1056964608;
// Cursor::Word casts it back to the same bits.
void Color(DxfGroupWriter& w, int code, std::uint32_t word) { w.integer(code, static_cast<std::int32_t>(word)); }
// A zero handle means no reference and gets no group. Parsing then leaves the field at its default
// of 0, so the value survives the round trip.
void OptionalHandle(DxfGroupWriter& w, int code, std::uint64_t h) {
    if (h != 0) w.handle(code, h);
}

// Codes mean something else at each nesting level: 40 is the arrow size here, the dogleg length in
// a leader and the scale in the context. ParseLine reads exactly this level, so a code added here
// needs its case there.
void WriteLine(const MleaderLine& l, DwgVersion version, DxfGroupWriter& w) {
    w.ascii(304, "LEADER_LINE{");
    for (const DwgPoint3& p : l.points) WritePoint(w, 10, p);
    for (const MleaderLineBreak& b : l.breaks) {
        // The segment number has to precede its pairs: in ParseLine a 90 opens a new break, and
        // the 11 and 12 points that follow are attached to the latest one.
        w.integer(90, b.segment);
        for (const MleaderBreak& pair : b.pairs) {
            WritePoint(w, 11, pair.start);
            WritePoint(w, 12, pair.end);
        }
    }
    w.integer(91, l.index);
    // A line's own properties are written where they differ from the leader's defaults.
    if (version >= DwgVersion::R2010) {
        // ParseLine fills a MleaderLine that starts from these same defaults, so a skipped group
        // comes back as the value it had. A weight of -2 writes nothing, a weight of 25 writes
        // 171. Changing a default in the struct changes what a file without the group means.
        const MleaderLine defaults;
        if (l.type != defaults.type) w.integer(170, l.type);
        if (l.color != defaults.color) Color(w, 92, l.color);
        OptionalHandle(w, 340, l.linetype);
        if (l.weight != defaults.weight) w.integer(171, l.weight);
        if (l.arrowSize != defaults.arrowSize) w.real(40, l.arrowSize);
        OptionalHandle(w, 341, l.arrow);
        if (l.overrides != defaults.overrides) w.integer(93, l.overrides);
    }
    // ParseLine stops at code 305 whatever its text, so no property of a line may use that code.
    w.ascii(305, "}");
}

// Break points of a leader use 12 and 13, while those of a line use 11 and 12, because 11 is taken
// here by the dogleg direction.
void WriteRoot(const MleaderRoot& r, DwgVersion version, DxfGroupWriter& w) {
    w.ascii(302, "LEADER{");
    B(w, 290, r.hasLastPoint);
    B(w, 291, r.hasDogleg);
    WritePoint(w, 10, r.lastPoint);
    WritePoint(w, 11, r.doglegDirection);
    for (const MleaderBreak& b : r.breaks) {
        WritePoint(w, 12, b.start);
        WritePoint(w, 13, b.end);
    }
    w.integer(90, r.index);
    w.real(40, r.doglegLength);
    // The lines stand between the leader's own groups; each is closed by its 305 before the
    // attachment direction follows, so that 271 is read at the leader's level again.
    for (const MleaderLine& l : r.lines) WriteLine(l, version, w);
    if (version >= DwgVersion::R2010) w.integer(271, r.attachmentDirection);
    w.ascii(303, "}");
}

// The context's own groups come first, then the leaders, then the two attachments of newer
// versions. ParseContext does not depend on that order except for the matrix values, the column
// sizes and the nesting.
void WriteContext(const MleaderContext& c, DwgVersion version, DxfGroupWriter& w) {
    w.ascii(300, "CONTEXT_DATA{");
    w.real(40, c.scale);
    WritePoint(w, 10, c.contentBase);
    w.real(41, c.textHeight);
    w.real(140, c.arrowSize);
    w.real(145, c.landingGap);
    w.integer(174, c.leftAttachment);
    w.integer(175, c.rightAttachment);
    w.integer(176, c.textAlignment);
    w.integer(177, c.blockAttachment);
    // The flag is written even when false, and the text fields only when it is true. Without text
    // those fields are not kept: parsing gives them their defaults.
    B(w, 290, c.hasText);
    if (c.hasText) {
        // 304 carries the text here but opens a line inside a leader. The two do not clash because
        // ParseRoot consumes the lines before the context sees them.
        w.text(304, c.text);
        WritePoint(w, 11, c.textNormal);
        OptionalHandle(w, 340, c.textStyle);
        WritePoint(w, 12, c.textLocation);
        WritePoint(w, 13, c.textDirection);
        w.real(42, c.textRotation);
        w.real(43, c.textWidth);
        w.real(44, c.textBoxHeight);
        w.real(45, c.lineSpacing);
        w.integer(170, c.lineSpacingStyle);
        Color(w, 90, c.textColor);
        w.integer(171, c.attachment);
        w.integer(172, c.flowDirection);
        Color(w, 91, c.backgroundColor);
        w.real(141, c.backgroundScale);
        w.integer(92, c.backgroundTransparency);
        B(w, 291, c.backgroundOn);
        B(w, 292, c.backgroundMask);
        w.integer(173, c.columnType);
        B(w, 293, c.autoHeight);
        w.real(142, c.columnWidth);
        w.real(143, c.columnGutter);
        B(w, 294, c.columnFlowReversed);
        // The sizes have no count group; ParseContext appends one entry for each 144 it meets, so
        // their order is the column order.
        for (double s : c.columnSizes) w.real(144, s);
        B(w, 295, c.wordBreak);
    }
    B(w, 296, c.hasBlock);
    if (c.hasBlock) {
        OptionalHandle(w, 341, c.block);
        WritePoint(w, 14, c.blockNormal);
        WritePoint(w, 15, c.blockLocation);
        WritePoint(w, 16, c.blockScale);
        w.real(46, c.blockRotation);
        Color(w, 93, c.blockColor);
        // All sixteen values share code 47 and are told apart by position alone, so the order of
        // the array must stay as it is.
        for (double v : c.blockMatrix) w.real(47, v);
    }
    WritePoint(w, 110, c.planeOrigin);
    WritePoint(w, 111, c.planeX);
    WritePoint(w, 112, c.planeY);
    B(w, 297, c.normalReversed);
    for (const MleaderRoot& r : c.roots) WriteRoot(r, version, w);
    if (version >= DwgVersion::R2010) {
        w.integer(272, c.bottomAttachment);
        w.integer(273, c.topAttachment);
    }
    w.ascii(301, "}");
}

// Walks the groups in order; points take their y and z from the groups that follow.
class Cursor {
public:
    explicit Cursor(const GroupView& g) : at_(g.begin()), end_(g.end()) {}
    // Codes from 1000 on are extended data and end the entity's fields. The cursor stays on such a
    // group, so every nested loop sees the end in turn and an unclosed brace cannot run into that
    // data.
    bool More() const { return at_ != end_ && at_->code < 1000; }
    // Has no end check of its own: call it only after More has returned true. The reference points
    // into the group list, not into the cursor, so it stays good while Point moves on.
    const CapturedGroup& Next() { return *at_++; }
    // Takes the x group already returned by Next. For code 10 it expects y at 20 and z at 30, for
    // 110 it expects 120 and 130. A coordinate that is absent stays 0, and a group with another
    // code is left for the caller.
    DwgPoint3 Point(const CapturedGroup& g) {
        DwgPoint3 p{g.real, 0, 0};
        if (at_ != end_ && at_->code == g.code + 10) p.y = (at_++)->real;
        if (at_ != end_ && at_->code == g.code + 20) p.z = (at_++)->real;
        return p;
    }
    // The text is compared as well as the code, since the opening codes 302 and 304 also carry
    // ordinary texts at other levels.
    static bool Is(const CapturedGroup& g, int code, const char* text) {
        return g.code == code && g.isText && g.text == text;
    }
    static int Int(const CapturedGroup& g) { return static_cast<int>(g.integer); }
    static std::uint32_t Word(const CapturedGroup& g) { return static_cast<std::uint32_t>(g.integer); }
    static bool Bool(const CapturedGroup& g) { return g.integer != 0; }
    // A handle may arrive as text or already as a number, depending on how the group was captured;
    // both forms give the same value.
    static std::uint64_t Handle(const CapturedGroup& g) {
        return g.isText ? ParseHandle(g.text) : static_cast<std::uint64_t>(g.integer);
    }

private:
    // Both pointers borrow from the view's groups, which must outlive the cursor.
    const CapturedGroup* at_;
    const CapturedGroup* end_;
};

// Appends a default element, or returns null once the list holds 65536, so each caller tests the
// result. The pointer is good until the same list grows again.
template <class T>
T* Add(std::vector<T>& list) {
    if (list.size() >= kMaxElements) return nullptr;
    return &list.emplace_back();
}

// Starts after the caller has consumed the opening group and returns once the closing 305 is
// consumed, which leaves the cursor on the next group of the leader. Without a 305 it runs to the
// end of the fields.
void ParseLine(Cursor& c, MleaderLine& l) {
    while (c.More()) {
        const CapturedGroup& g = c.Next();
        if (g.code == 305) return;
        switch (g.code) {
            case 10: {
                // The point is read before the size test, so its y and z leave the cursor even
                // when the list is full and the point is dropped.
                const DwgPoint3 p = c.Point(g);
                if (l.points.size() < kMaxElements) l.points.push_back(p);
                break;
            }
            case 90:
                if (MleaderLineBreak* b = Add(l.breaks)) b->segment = Cursor::Int(g);
                break;
            case 11: {
                const DwgPoint3 p = c.Point(g);
                // A start point with no break before it has no segment to belong to and is
                // dropped.
                if (l.breaks.empty()) break;
                if (MleaderBreak* pair = Add(l.breaks.back().pairs)) pair->start = p;
                break;
            }
            case 12: {
                const DwgPoint3 p = c.Point(g);
                // The end completes the pair the last 11 opened; with no pair open it is ignored.
                if (!l.breaks.empty() && !l.breaks.back().pairs.empty()) l.breaks.back().pairs.back().end = p;
                break;
            }
            case 91: l.index = Cursor::Int(g); break;
            case 170: l.type = Cursor::Int(g); break;
            case 92: l.color = Cursor::Word(g); break;
            case 340: l.linetype = Cursor::Handle(g); break;
            case 171: l.weight = Cursor::Int(g); break;
            case 40: l.arrowSize = g.real; break;
            case 341: l.arrow = Cursor::Handle(g); break;
            case 93: l.overrides = Cursor::Int(g); break;
            default: break;
        }
    }
}

void ParseRoot(Cursor& c, MleaderRoot& r) {
    while (c.More()) {
        const CapturedGroup& g = c.Next();
        if (g.code == 303) return;
        if (Cursor::Is(g, 304, "LEADER_LINE{")) {
            // A line beyond the limit is still parsed, into a scratch object that is thrown away.
            // If its groups were left in the stream, its 10 points would overwrite the leader's
            // last point and its 305 would no longer match.
            MleaderLine scratch;
            MleaderLine* l = Add(r.lines);
            ParseLine(c, l ? *l : scratch);
            continue;
        }
        switch (g.code) {
            case 290: r.hasLastPoint = Cursor::Bool(g); break;
            case 291: r.hasDogleg = Cursor::Bool(g); break;
            case 10: r.lastPoint = c.Point(g); break;
            case 11: r.doglegDirection = c.Point(g); break;
            case 12: {
                const DwgPoint3 p = c.Point(g);
                // Start and end arrive as separate points: 12 adds a break with its end still at
                // the default, and the following 13 fills that end in.
                if (MleaderBreak* b = Add(r.breaks)) b->start = p;
                break;
            }
            case 13: {
                const DwgPoint3 p = c.Point(g);
                if (!r.breaks.empty()) r.breaks.back().end = p;
                break;
            }
            case 90: r.index = Cursor::Int(g); break;
            case 40: r.doglegLength = g.real; break;
            case 271: r.attachmentDirection = Cursor::Int(g); break;
            default: break;
        }
    }
}

void ParseContext(Cursor& c, MleaderContext& x) {
    // Counts the 47 groups seen so far. A seventeenth is ignored, and if fewer than sixteen come,
    // the remaining cells keep their identity values.
    std::size_t matrix = 0;
    while (c.More()) {
        const CapturedGroup& g = c.Next();
        if (g.code == 301) return;
        if (Cursor::Is(g, 302, "LEADER{")) {
            MleaderRoot scratch;
            MleaderRoot* r = Add(x.roots);
            // As with lines, a leader beyond the limit is read into scratch: otherwise its 40, the
            // dogleg length, would replace the context's scale.
            ParseRoot(c, r ? *r : scratch);
            continue;
        }
        switch (g.code) {
            case 40: x.scale = g.real; break;
            case 10: x.contentBase = c.Point(g); break;
            case 41: x.textHeight = g.real; break;
            case 140: x.arrowSize = g.real; break;
            case 145: x.landingGap = g.real; break;
            case 174: x.leftAttachment = Cursor::Int(g); break;
            case 175: x.rightAttachment = Cursor::Int(g); break;
            case 176: x.textAlignment = Cursor::Int(g); break;
            case 177: x.blockAttachment = Cursor::Int(g); break;
            // The flag alone decides whether there is text; a 304 group without it fills the field
            // but leaves hasText false.
            case 290: x.hasText = Cursor::Bool(g); break;
            case 304: x.text = odUtf8ToWide(g.text); break;
            case 11: x.textNormal = c.Point(g); break;
            case 340: x.textStyle = Cursor::Handle(g); break;
            case 12: x.textLocation = c.Point(g); break;
            case 13: x.textDirection = c.Point(g); break;
            case 42: x.textRotation = g.real; break;
            case 43: x.textWidth = g.real; break;
            case 44: x.textBoxHeight = g.real; break;
            case 45: x.lineSpacing = g.real; break;
            case 170: x.lineSpacingStyle = Cursor::Int(g); break;
            case 90: x.textColor = Cursor::Word(g); break;
            case 171: x.attachment = Cursor::Int(g); break;
            case 172: x.flowDirection = Cursor::Int(g); break;
            case 91: x.backgroundColor = Cursor::Word(g); break;
            case 141: x.backgroundScale = g.real; break;
            case 92: x.backgroundTransparency = Cursor::Int(g); break;
            case 291: x.backgroundOn = Cursor::Bool(g); break;
            case 292: x.backgroundMask = Cursor::Bool(g); break;
            case 173: x.columnType = Cursor::Int(g); break;
            case 293: x.autoHeight = Cursor::Bool(g); break;
            case 142: x.columnWidth = g.real; break;
            case 143: x.columnGutter = g.real; break;
            case 294: x.columnFlowReversed = Cursor::Bool(g); break;
            case 144:
                if (x.columnSizes.size() < kMaxElements) x.columnSizes.push_back(g.real);
                break;
            case 295: x.wordBreak = Cursor::Bool(g); break;
            case 296: x.hasBlock = Cursor::Bool(g); break;
            case 341: x.block = Cursor::Handle(g); break;
            case 14: x.blockNormal = c.Point(g); break;
            case 15: x.blockLocation = c.Point(g); break;
            case 16: x.blockScale = c.Point(g); break;
            case 46: x.blockRotation = g.real; break;
            case 93: x.blockColor = Cursor::Word(g); break;
            case 47:
                if (matrix < x.blockMatrix.size()) x.blockMatrix[matrix++] = g.real;
                break;
            case 110: x.planeOrigin = c.Point(g); break;
            case 111: x.planeX = c.Point(g); break;
            case 112: x.planeY = c.Point(g); break;
            case 297: x.normalReversed = Cursor::Bool(g); break;
            case 272: x.bottomAttachment = Cursor::Int(g); break;
            case 273: x.topAttachment = Cursor::Int(g); break;
            default: break;
        }
    }
}

}  // namespace

// The context goes before the entity's own properties, whose codes repeat many of its codes: 340
// is the text style inside the braces and the leader style after them. Only the braces keep the
// two apart.
void WriteMleaderGroups(const MleaderFields& f, DwgVersion version, DxfGroupWriter& w) {
    if (version >= DwgVersion::R2010) w.integer(270, f.version);
    WriteContext(f.context, version, w);
    OptionalHandle(w, 340, f.style);
    w.integer(90, f.overrides);
    w.integer(170, f.leaderType);
    Color(w, 91, f.leaderColor);
    OptionalHandle(w, 341, f.leaderLinetype);
    w.integer(171, f.leaderWeight);
    B(w, 290, f.landing);
    B(w, 291, f.dogleg);
    w.real(41, f.doglegLength);
    OptionalHandle(w, 342, f.arrow);
    w.real(42, f.arrowSize);
    w.integer(172, f.contentType);
    OptionalHandle(w, 343, f.textStyle);
    w.integer(173, f.textLeftAttachment);
    w.integer(95, f.textRightAttachment);
    w.integer(174, f.textAngleType);
    w.integer(175, f.textAlignment);
    Color(w, 92, f.textColor);
    B(w, 292, f.textFrame);
    OptionalHandle(w, 344, f.block);
    Color(w, 93, f.blockColor);
    WritePoint(w, 10, f.blockScale);
    w.real(43, f.blockRotation);
    w.integer(176, f.blockConnection);
    B(w, 293, f.annotative);
    for (const MleaderArrowhead& a : f.arrowheads) {
        // Each arrowhead is a 94 followed by a 345, and the handle is written even when zero so
        // that the pair stays complete.
        B(w, 94, a.isDefault);
        w.handle(345, a.arrow);
    }
    for (const MleaderBlockLabel& l : f.labels) {
        // The 330 opens a label when parsed, so it comes first and is written even for a zero
        // handle; the 177, 44 and 302 after it go to the latest label.
        w.handle(330, l.attributeDefinition);
        w.integer(177, l.uiIndex);
        w.real(44, l.width);
        w.text(302, l.text);
    }
    B(w, 294, f.textDirectionNegative);
    w.integer(178, f.ipeAlign);
    w.integer(179, f.justification);
    w.real(45, f.scale);
    if (version >= DwgVersion::R2010) {
        w.integer(271, f.attachmentDirection);
        w.integer(272, f.bottomAttachment);
        w.integer(273, f.topAttachment);
    }
    if (version >= DwgVersion::R2013) B(w, 295, f.extendToText);
}

// Takes no version: a group is accepted wherever it occurs, and what an older file lacks, such as
// 295, leaves its default, here extendToText false.
MleaderFields ParseMleaderGroups(const GroupView& groups) {
    MleaderFields f;
    Cursor c(groups);
    while (c.More()) {
        const CapturedGroup& g = c.Next();
        // The context is consumed whole, down to its 301. The switch below therefore sees only the
        // entity's own groups, where 302 is a label's text and not the start of a leader.
        if (Cursor::Is(g, 300, "CONTEXT_DATA{")) {
            ParseContext(c, f.context);
            continue;
        }
        switch (g.code) {
            case 270: f.version = Cursor::Int(g); break;
            case 340: f.style = Cursor::Handle(g); break;
            case 90: f.overrides = Cursor::Int(g); break;
            case 170: f.leaderType = Cursor::Int(g); break;
            case 91: f.leaderColor = Cursor::Word(g); break;
            case 341: f.leaderLinetype = Cursor::Handle(g); break;
            case 171: f.leaderWeight = Cursor::Int(g); break;
            case 290: f.landing = Cursor::Bool(g); break;
            case 291: f.dogleg = Cursor::Bool(g); break;
            case 41: f.doglegLength = g.real; break;
            case 342: f.arrow = Cursor::Handle(g); break;
            case 42: f.arrowSize = g.real; break;
            case 172: f.contentType = Cursor::Int(g); break;
            case 343: f.textStyle = Cursor::Handle(g); break;
            case 173: f.textLeftAttachment = Cursor::Int(g); break;
            case 95: f.textRightAttachment = Cursor::Int(g); break;
            case 174: f.textAngleType = Cursor::Int(g); break;
            case 175: f.textAlignment = Cursor::Int(g); break;
            case 92: f.textColor = Cursor::Word(g); break;
            case 292: f.textFrame = Cursor::Bool(g); break;
            case 344: f.block = Cursor::Handle(g); break;
            case 93: f.blockColor = Cursor::Word(g); break;
            case 10: f.blockScale = c.Point(g); break;
            case 43: f.blockRotation = g.real; break;
            case 176: f.blockConnection = Cursor::Int(g); break;
            case 293: f.annotative = Cursor::Bool(g); break;
            case 94:
                if (MleaderArrowhead* a = Add(f.arrowheads)) a->isDefault = Cursor::Bool(g);
                break;
            case 345:
                // A 345 normally fills the entry its 94 has just added, whose arrow is still 0. If
                // the last entry already has an arrow, or there is none, the handle gets an entry
                // of its own: 94, 345, 345 with nonzero handles gives two arrowheads.
                if (f.arrowheads.empty() || f.arrowheads.back().arrow != 0) Add(f.arrowheads);
                if (!f.arrowheads.empty()) f.arrowheads.back().arrow = Cursor::Handle(g);
                break;
            case 330:
                if (MleaderBlockLabel* l = Add(f.labels)) l->attributeDefinition = Cursor::Handle(g);
                break;
            case 177:
                // Label details that come before the first 330 have no label to go to and are
                // ignored.
                if (!f.labels.empty()) f.labels.back().uiIndex = Cursor::Int(g);
                break;
            case 44:
                if (!f.labels.empty()) f.labels.back().width = g.real;
                break;
            case 302:
                if (!f.labels.empty()) f.labels.back().text = odUtf8ToWide(g.text);
                break;
            case 294: f.textDirectionNegative = Cursor::Bool(g); break;
            case 178: f.ipeAlign = Cursor::Int(g); break;
            case 179: f.justification = Cursor::Int(g); break;
            case 45: f.scale = g.real; break;
            case 271: f.attachmentDirection = Cursor::Int(g); break;
            case 272: f.bottomAttachment = Cursor::Int(g); break;
            case 273: f.topAttachment = Cursor::Int(g); break;
            case 295: f.extendToText = Cursor::Bool(g); break;
            default: break;
        }
    }
    return f;
}

}  // namespace dwgio
