// Cell style maps from the bracketed groups of their DXF form, in the cell format the table
// styles of AC1024 and later share.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_format.h"

namespace dwgio {
namespace {

// The groups in order; fields are taken where their code comes next, so that writers that
// leave optional groups out still give the rest.
class Cursor {
public:
    explicit Cursor(const GroupView& v) : p_(v.begin()), end_(v.end()) {}
    const CapturedGroup* Take(int code) {
        if (p_ == end_ || p_->code != code) return nullptr;
        return p_++;
    }
    bool TakeText(int code, const char* text) {
        if (p_ == end_ || p_->code != code || p_->text != text) return false;
        ++p_;
        return true;
    }
    std::int32_t Int(int code, std::int32_t fallback = 0) {
        const CapturedGroup* g = Take(code);
        return g ? static_cast<std::int32_t>(g->integer) : fallback;
    }
    double Real(int code, double fallback = 0) {
        const CapturedGroup* g = Take(code);
        return g ? g->real : fallback;
    }
    std::wstring Text(int code) {
        const CapturedGroup* g = Take(code);
        return g ? GroupView(g, g + 1).Text(code) : std::wstring();
    }
    std::uint64_t Handle(int code) {
        const CapturedGroup* g = Take(code);
        return g ? GroupView(g, g + 1).Handle(code) : 0;
    }
    // Skips to just past the group `code` with `text` (the end of a bracket).
    void SkipPast(int code, const char* text) {
        while (p_ != end_ && !(p_->code == code && p_->text == text)) ++p_;
        if (p_ != end_) ++p_;
    }
    bool AtEnd() const { return p_ == end_; }

private:
    const CapturedGroup* p_;
    const CapturedGroup* end_;
};

void Color(Cursor& c, std::int16_t& index, std::uint32_t& word) {
    const std::int32_t i = c.Int(62, 0);
    const CapturedGroup* rgb = c.Take(420);
    index = static_cast<std::int16_t>(i == 257 ? 0 : i);
    if (i == 257)
        word = kNoColorMethod << 24;
    else
        word = ColorWord(index, rgb != nullptr, rgb ? static_cast<std::uint32_t>(rgb->integer) : 0);
}

void Content(Cursor& c, TableContentFormat& f) {
    if (!c.TakeText(1, "CONTENTFORMAT_BEGIN")) return;
    f.overrides = c.Int(90);
    f.flags = c.Int(91);
    f.valueType = c.Int(92, 512);
    f.unitType = c.Int(93);
    f.valueFormat = c.Text(300);
    f.rotation = c.Real(40);
    f.blockScale = c.Real(140, 1);
    f.alignment = c.Int(94, 1);
    Color(c, f.colorIndex, f.colorWord);
    f.textStyle = c.Handle(340);
    f.textHeight = c.Real(144, 0.18);
    c.SkipPast(309, "CONTENTFORMAT_END");
}

TableCellFormat CellFormat(Cursor& c) {
    TableCellFormat f;
    if (!c.TakeText(1, "TABLEFORMAT_BEGIN")) return f;
    f.type = c.Int(90, 5);
    f.dataFlags = static_cast<std::int16_t>(c.Int(170, 1));
    if (f.dataFlags != 0) {
        f.overrides = c.Int(91);
        f.merge = c.Int(92);
        Color(c, f.backgroundIndex, f.backgroundWord);
        f.layout = c.Int(93, 1);
        if (c.TakeText(300, "CONTENTFORMAT")) Content(c, f.content);
        f.marginFlags = static_cast<std::int16_t>(c.Int(171, 0));
        if (c.TakeText(301, "MARGIN") && c.TakeText(1, "CELLMARGIN_BEGIN")) {
            for (double& m : f.margins) m = c.Real(40, m);
            c.SkipPast(309, "CELLMARGIN_END");
        }
        const std::int32_t borders = c.Int(94);
        for (std::int32_t i = 0; i < borders && i < 6; ++i) {
            TableBorder b;
            b.edge = c.Int(95);
            if (b.edge != 0 && c.TakeText(302, "GRIDFORMAT") && c.TakeText(1, "GRIDFORMAT_BEGIN")) {
                b.overrides = c.Int(90);
                b.type = c.Int(91, 1);
                Color(c, b.colorIndex, b.colorWord);
                b.lineweight = c.Int(92, -2);
                b.linetype = c.Handle(340);
                b.invisible = c.Int(93);
                b.spacing = c.Real(40, 0.045);
                c.SkipPast(309, "GRIDFORMAT_END");
            }
            f.borders.push_back(b);
        }
    }
    c.SkipPast(309, "TABLEFORMAT_END");
    return f;
}

}  // namespace

std::uint16_t EncodeCellStyleMap(Encoding& x, std::uint16_t type) {
    if (type == 0 || !x.atLeast(DwgVersion::R2000)) return 0;
    struct Style {
        TableCellFormat format;
        std::int32_t id = 0, kind = 0;
        std::wstring name;
    };
    std::vector<Style> styles;
    Cursor c(x.g.Subclass("AcDbCellStyleMap"));
    c.Take(90);
    while (!c.AtEnd()) {
        if (!c.TakeText(300, "CELLSTYLE")) {
            c.SkipPast(300, "CELLSTYLE");
            continue;
        }
        Style s;
        s.format = CellFormat(c);
        if (c.TakeText(1, "CELLSTYLE_BEGIN")) {
            s.id = c.Int(90);
            s.kind = c.Int(91);
            s.name = c.Text(300);
            c.SkipPast(309, "CELLSTYLE_END");
        }
        styles.push_back(std::move(s));
    }
    x.ObjectHeader();
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(styles.size()));
    for (const Style& s : styles) {
        WriteTableCellFormat(x, s.format);
        w.BL(s.id);
        w.BL(s.kind);
        x.T(s.name);
    }
    return type;
}

}  // namespace dwgio
