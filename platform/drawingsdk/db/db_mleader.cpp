/*
 * Turns the flat list of groups a multileader keeps into an OdDbMLeaderData, leaving the groups as
 * they are. One cursor runs forward through nested readers: data() waits for the context marker,
 * readContext passes each leader to readLeader, and that passes each line to readLeaderLine. Each
 * reader stops just behind its own end code, where its caller goes on. The nesting matters because
 * a code's meaning depends on its level: 41 is the text height inside the context but the dogleg
 * length after it.
 */
#include "platform/drawingsdk/db/db_mleader.h"

// Decoding of a multileader's groups: the context data (leaders and their lines, the text or
// block content) and the leader properties of the entity itself.

#include <cmath>
#include <cstdlib>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbMLeader, OdDbEntity, L"MULTILEADER")

const OdDbClassFields& OdDbMLeader::classFields() {
    // The subclass maps no fields of its own; data() takes its values from keptGroups() instead.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "MULTILEADER", {{"AcDbMLeader", {}, -1}});
    return fields;
}

namespace {

constexpr std::size_t kMaxLeaderPoints = 1u << 16;

// Holds a reference to the group list, which must outlive it. next() does not check bounds, so
// callers test more() first.
class GroupCursor {
public:
    GroupCursor(const OdDbKeptGroups& groups, OdDbDatabase* db) : groups_(groups), db_(db) {}
    bool more() const { return at_ < groups_.size(); }
    const OdDbKeptGroup& next() { return groups_[at_++]; }

    double real(const OdDbKeptGroup& g) const {
        // Integer groups count as numbers too, and NaN or infinity becomes 0.
        const double v = g.type == OdDxfType::kDouble ? g.real : double(g.integer);
        return std::isfinite(v) ? v : 0.0;
    }
    // A point whose x is the group just taken; y and z follow as code + 10 and code + 20.
    OdGePoint3d point(const OdDbKeptGroup& g) {
        OdGePoint3d p(real(g), 0, 0);
        // For code 11, a following 21 gives y and then 31 gives z. A missing one leaves 0, and the
        // cursor stays on the group found instead.
        if (at_ < groups_.size() && groups_[at_].code == g.code + 10) p.y = real(groups_[at_++]);
        if (at_ < groups_.size() && groups_[at_].code == g.code + 20) p.z = real(groups_[at_++]);
        return p;
    }
    OdDbObjectId id(const OdDbKeptGroup& g) const {
        if (!db_) return {};
        // Handles are hexadecimal text, or the integer when the text is empty; text that does not
        // parse gives 0 and so a default id.
        const std::uint64_t handle =
            g.text.empty() ? std::uint64_t(g.integer) : std::strtoull(g.text.c_str(), nullptr, 16);
        return handle ? db_->getOdDbObjectId(OdDbHandle(handle)) : OdDbObjectId();
    }

private:
    const OdDbKeptGroups& groups_;
    OdDbDatabase* db_;
    std::size_t at_ = 0;
};

bool isMarker(const OdDbKeptGroup& g, int code, const char* text) { return g.code == code && g.text == text; }

void readLeaderLine(GroupCursor& c, OdDbMLeaderData::Leader& leader) {
    std::vector<OdGePoint3d> line;
    while (c.more()) {
        const OdDbKeptGroup& g = c.next();
        if (g.code == 305) break;
        // Past 65536 points the next branch still consumes each point whole, so the line stops
        // growing but reading stays in step.
        if (g.code == 10 && line.size() < kMaxLeaderPoints)
            line.push_back(c.point(g));
        else if (g.code >= 10 && g.code <= 18)
            c.point(g);
    }
    // Added even if it got no points or the groups ended before 305, so a line may be empty.
    leader.lines.push_back(std::move(line));
}

void readLeader(GroupCursor& c, OdDbMLeaderData& out) {
    OdDbMLeaderData::Leader leader;
    while (c.more()) {
        const OdDbKeptGroup& g = c.next();
        if (g.code == 303) break;
        // Within a leader 304 opens a line; directly in the context it carries the text.
        if (isMarker(g, 304, "LEADER_LINE{"))
            readLeaderLine(c, leader);
        else if (g.code == 290)
            leader.hasLastPoint = g.integer != 0;
        else if (g.code == 291)
            leader.hasDogleg = g.integer != 0;
        else if (g.code == 10)
            leader.lastPoint = c.point(g);
        else if (g.code == 11)
            leader.doglegDirection = c.point(g).asVector();
        else if (g.code >= 12 && g.code <= 18)
            c.point(g);
        else if (g.code == 40)
            leader.doglegLength = c.real(g);
    }
    out.leaders.push_back(std::move(leader));
}

void readContext(GroupCursor& c, OdDbMLeaderData& out) {
    while (c.more()) {
        const OdDbKeptGroup& g = c.next();
        switch (g.code) {
            case 301: return;
            case 302:
                if (g.text == "LEADER{") readLeader(c, out);
                break;
            case 40: out.scale = c.real(g); break;
            case 41: out.textHeight = c.real(g); break;
            case 140: out.arrowSize = c.real(g); break;
            case 290: out.hasText = g.integer != 0; break;
            case 296: out.hasBlock = g.integer != 0; break;
            case 304: out.text = OdString::fromUtf8(g.text); break;
            case 340: out.textStyle = c.id(g); break;
            case 12: out.textLocation = c.point(g); break;
            case 13: out.textDirection = c.point(g).asVector(); break;
            case 43: out.textWidth = c.real(g); break;
            case 171: out.textAttachment = int(g.integer); break;
            case 90: out.textColor = int32_t(g.integer); break;
            case 341: out.block = c.id(g); break;
            case 15: out.blockPosition = c.point(g); break;
            case 16: out.blockScale = c.point(g).asVector(); break;
            case 46: out.blockRotation = c.real(g); break;
            default:
                if ((g.code >= 10 && g.code <= 18) || (g.code >= 110 && g.code <= 112)) c.point(g);
                break;
        }
    }
}

}  // namespace

OdDbMLeaderData OdDbMLeader::data() const {
    OdDbMLeaderData out;
    GroupCursor c(keptGroups(), database());
    bool inContext = false;
    while (c.more()) {
        const OdDbKeptGroup& g = c.next();
        if (isMarker(g, 300, "CONTEXT_DATA{")) {
            readContext(c, out);
            inContext = true;
            continue;
        }
        // Without a context marker every group is skipped and the result keeps its defaults.
        if (!inContext) continue;
        // the entity's own leader properties follow the context data
        switch (g.code) {
            case 170: out.leaderType = int(g.integer); break;
            case 91: out.leaderColor = int32_t(g.integer); break;
            case 291: out.hasDogleg = g.integer != 0; break;
            case 41: out.doglegLength = c.real(g); break;
            case 42:
                // The context's size wins: after a 140 of 0.18, a 42 of 0.25 is ignored.
                if (!(out.arrowSize > 0)) out.arrowSize = c.real(g);
                break;
            // Replaces the colour that 90 gave in the context.
            case 92: out.textColor = int32_t(g.integer); break;
            default: break;
        }
    }
    return out;
}
