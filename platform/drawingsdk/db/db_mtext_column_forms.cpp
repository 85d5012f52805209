#include "platform/drawingsdk/db/db_mtext_column_forms.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view kApp = "ACAD";
constexpr std::string_view kInfoBegin = "ACAD_MTEXT_COLUMN_INFO_BEGIN";
constexpr std::string_view kInfoEnd = "ACAD_MTEXT_COLUMN_INFO_END";
constexpr std::string_view kHeightBegin = "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN";
constexpr std::string_view kHeightEnd = "ACAD_MTEXT_DEFINED_HEIGHT_END";
// The handles of the further columns' own entities, which only the older form has.
constexpr std::string_view kColumnsBegin = "ACAD_MTEXT_COLUMNS_BEGIN";
constexpr std::string_view kBordersBegin = "ACAD_MTEXT_TEXT_BORDERS_BEGIN";

OdDbMTextColumns::Type columnType(int64_t value) {
    return value == 1 || value == 2 ? static_cast<OdDbMTextColumns::Type>(value) : OdDbMTextColumns::Type::kNone;
}

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

bool hasManualHeights(const OdDbMTextColumns& c) { return c.type == OdDbMTextColumns::Type::kDynamic && !c.autoHeight; }

// The end marker of a column settings block begun by text, or empty when text begins none. The
// handles of the further columns' texts stay with the text in either form: those texts stay
// entities of their own, and without them they would no longer show as its columns.
std::string_view blockEnd(std::string_view text) {
    if (text == kInfoBegin) return kInfoEnd;
    if (text == kHeightBegin) return kHeightEnd;
    return {};
}

// The handles extended data names inside the block that begins with `begin`.
std::vector<OdDbHandle> handlesInBlock(const OdDbKeptGroups& xdata, std::string_view begin) {
    std::vector<OdDbHandle> handles;
    bool inBlock = false;
    for (const OdDbKeptGroup& g : xdata) {
        if (g.code == 1000) inBlock = g.text == begin;
        OdDbHandle h;
        if (inBlock && g.code == 1005 && OdDbHandle::parse(g.text, h) && h.value() != 0) handles.push_back(h);
    }
    return handles;
}

void writeKey(OdDbDxfFiler& filer, int16_t key) { filer.wrInt16(1070, key); }

void writeColumnBlocks(OdDbDxfFiler& filer, const OdDbMTextColumns& c) {
    filer.wrString(1000, kInfoBegin);
    writeKey(filer, 75);
    writeKey(filer, static_cast<int16_t>(c.type));
    writeKey(filer, 79);
    writeKey(filer, c.autoHeight ? 1 : 0);
    writeKey(filer, 76);
    writeKey(filer, static_cast<int16_t>(c.count));
    writeKey(filer, 78);
    writeKey(filer, c.flowReversed ? 1 : 0);
    writeKey(filer, 48);
    filer.wrDouble(1040, c.width);
    writeKey(filer, 49);
    filer.wrDouble(1040, c.gutter);
    if (hasManualHeights(c)) {
        writeKey(filer, 50);
        writeKey(filer, static_cast<int16_t>(c.heights.size()));
        for (double h : c.heights) filer.wrDouble(1040, h);
    }
    filer.wrString(1000, kInfoEnd);
    if (c.height > 0) {
        filer.wrString(1000, kHeightBegin);
        writeKey(filer, 46);
        filer.wrDouble(1040, c.height);
        filer.wrString(1000, kHeightEnd);
    }
}

}  // namespace

OdDbKeptGroups::const_iterator odDbEmbeddedObjectStart(const OdDbKeptGroups& kept) {
    return std::find_if(kept.begin(), kept.end(),
                        [](const OdDbKeptGroup& g) { return g.code == 101 && g.text == "Embedded Object"; });
}

bool odDbReadEmbeddedColumns(const OdDbKeptGroups& kept, OdDbMTextColumns& c, double& definedHeight) {
    auto embedded = odDbEmbeddedObjectStart(kept);
    if (embedded == kept.end()) return false;
    for (auto g = std::next(embedded); g != kept.end() && g->slot == embedded->slot; ++g) {
        switch (g->code) {
            case 41: definedHeight = finiteOrZero(g->real); break;
            case 42: c.laidOutWidth = finiteOrZero(g->real); break;
            case 43: c.laidOutHeight = finiteOrZero(g->real); break;
            case 71: c.type = columnType(g->integer); break;
            case 72: c.count = static_cast<int>(std::clamp<int64_t>(g->integer, 0, 1000)); break;
            case 44: c.width = finiteOrZero(g->real); break;
            case 45: c.gutter = finiteOrZero(g->real); break;
            case 73: c.autoHeight = g->integer != 0; break;
            case 74: c.flowReversed = g->integer != 0; break;
            case 46: c.heights.push_back(finiteOrZero(g->real)); break;
            default: break;
        }
    }
    return true;
}

// (1070 key, value) pairs between markers; the text of the other columns then also stands in
// entities of their own, empty when it flows.
void odDbReadExtendedDataColumns(const OdDbKeptGroups& xdata, OdDbMTextColumns& c, double& definedHeight) {
    enum class Block { kNone, kInfo, kHeight } block = Block::kNone;
    for (std::size_t i = 0; i < xdata.size(); ++i) {
        const OdDbKeptGroup& g = xdata[i];
        if (g.code == 1000) {
            block = g.text == kInfoBegin ? Block::kInfo : g.text == kHeightBegin ? Block::kHeight : Block::kNone;
            continue;
        }
        if (block == Block::kNone || g.code != 1070 || i + 1 >= xdata.size()) continue;
        const OdDbKeptGroup& value = xdata[++i];
        switch (block == Block::kHeight ? 46 : g.integer) {
            case 46: definedHeight = finiteOrZero(value.real); break;
            case 75: c.type = columnType(value.integer); break;
            case 76: c.count = static_cast<int>(std::clamp<int64_t>(value.integer, 0, 1000)); break;
            case 48: c.width = finiteOrZero(value.real); break;
            case 49: c.gutter = finiteOrZero(value.real); break;
            case 79: c.autoHeight = value.integer != 0; break;
            case 78: c.flowReversed = value.integer != 0; break;
            case 50:
                for (int64_t n = std::clamp<int64_t>(value.integer, 0, 1000);
                     n > 0 && i + 1 < xdata.size() && xdata[i + 1].code == 1040; --n)
                    c.heights.push_back(finiteOrZero(xdata[++i].real));
                break;
            default: break;
        }
    }
}

std::vector<OdDbHandle> odDbReadLinkedColumnHandles(const OdDbKeptGroups& xdata) {
    return handlesInBlock(xdata, kColumnsBegin);
}

std::vector<OdDbHandle> odDbReadBorderHandles(const OdDbKeptGroups& xdata) { return handlesInBlock(xdata, kBordersBegin); }

void odDbWriteEmbeddedColumns(OdDbDxfFiler& filer, const OdDbMTextFrame& frame, const OdDbMTextColumns& c) {
    // The laid-out extents are not kept; the column frame stands in for them.
    const double extentsWidth = c.frameWidth(), extentsHeight = c.frameHeight();
    filer.wrString(101, std::string_view("Embedded Object"));
    filer.wrInt16(70, static_cast<int16_t>(frame.attachment));
    filer.wrVector3d(10, frame.direction);
    filer.wrPoint3d(11, frame.location);
    filer.wrDouble(40, frame.width);
    filer.wrDouble(41, c.height);
    filer.wrDouble(42, extentsWidth);
    filer.wrDouble(43, extentsHeight);
    filer.wrInt16(71, static_cast<int16_t>(c.type));
    filer.wrInt16(72, static_cast<int16_t>(c.count));
    filer.wrDouble(44, c.width);
    filer.wrDouble(45, c.gutter);
    filer.wrInt16(73, c.autoHeight ? 1 : 0);
    filer.wrInt16(74, c.flowReversed ? 1 : 0);
    if (hasManualHeights(c))
        for (double h : c.heights) filer.wrDouble(46, h);
}

void odDbWriteExtendedDataColumns(OdDbDxfFiler& filer, const OdDbKeptGroups& xdata, const OdDbMTextColumns* c) {
    // The application's name waits for the first of its groups that is written, so that data
    // made only of column blocks goes with them.
    bool inApp = false, appWritten = false, columnsWritten = false;
    std::string_view skipUntil;
    auto writeApp = [&] {
        if (!appWritten) filer.wrString(1001, kApp);
        appWritten = true;
    };
    auto leaveApp = [&] {
        if (inApp && c && !columnsWritten) {
            writeApp();
            writeColumnBlocks(filer, *c);
            columnsWritten = true;
        }
        inApp = false;
    };
    for (const OdDbKeptGroup& g : xdata) {
        if (g.code == 1001) {
            leaveApp();
            if (g.text == kApp && !columnsWritten) {
                inApp = true;
                appWritten = false;
                continue;
            }
            filer.wrKept(g);
            continue;
        }
        if (inApp) {
            if (!skipUntil.empty()) {
                if (g.code == 1000 && g.text == skipUntil) skipUntil = {};
                continue;
            }
            if (g.code == 1000 && !(skipUntil = blockEnd(g.text)).empty()) continue;
            writeApp();
        }
        filer.wrKept(g);
    }
    leaveApp();
    if (c && !columnsWritten) {
        filer.wrString(1001, kApp);
        writeColumnBlocks(filer, *c);
    }
}
