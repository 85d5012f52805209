#include "platform/drawingsdk/text/mtext_columns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kUnlimited = std::numeric_limits<double>::infinity();
// Keeps a text with a zero or broken column height from making one column per line forever.
constexpr int kMaxColumns = 1000;

double usable(double h) { return std::isfinite(h) && h > 0 ? h : kUnlimited; }

// How deep column `index` may go, and whether text may flow on past it.
struct ColumnRule {
    double depth = kUnlimited;
    bool last = true;
};

ColumnRule ruleFor(const OdDbMTextColumns& c, int index) {
    if (!c.active()) return {};
    const bool dynamic = c.type == OdDbMTextColumns::Type::kDynamic;
    if (dynamic && c.autoHeight) return {usable(c.height), index + 1 >= kMaxColumns};
    if (index + 1 >= std::clamp(c.count, 1, kMaxColumns)) return {};
    const bool ownHeight = dynamic && index < static_cast<int>(c.heights.size());
    return {usable(ownHeight ? c.heights[index] : c.height), false};
}

}  // namespace

OdColumnPlacement odPlaceLinesInColumns(const std::vector<OdColumnLine>& lines, double spacing,
                                        const OdDbMTextColumns& columns) {
    OdColumnPlacement out;
    out.column.resize(lines.size());
    out.baseline.resize(lines.size());
    int index = 0;
    ColumnRule rule = ruleFor(columns, 0);
    double y = 0;
    bool columnEmpty = true;
    auto nextColumn = [&] {
        if (rule.last) return false;
        rule = ruleFor(columns, ++index);
        y = 0;
        columnEmpty = true;
        return true;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // a column break with no column left to go to is dropped, and with it the line it ends
        // when that line holds nothing else
        if (lines[i].columnBreakAfter && lines[i].blank && rule.last && columns.active()) {
            out.column[i] = index;
            out.baseline[i] = -y;
            continue;
        }
        const double step = columnEmpty ? lines[i].height : lines[i].height * spacing;
        if (!columnEmpty && y + step > rule.depth * (1 + 1e-9) && nextColumn()) {
            y = lines[i].height;
        } else {
            y += step;
        }
        columnEmpty = false;
        out.column[i] = index;
        out.baseline[i] = -y;
        out.depth = std::max(out.depth, y);
        if (lines[i].columnBreakAfter && i + 1 < lines.size()) nextColumn();
    }
    out.columns = index + 1;
    if (columns.active() && columns.flowReversed)
        for (int& c : out.column) c = out.columns - 1 - c;
    return out;
}
