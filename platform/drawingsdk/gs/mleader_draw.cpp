/*
 * Writes a multileader into the display list in a fixed order: leader lines with arrowheads and
 * landings, then the text, then the content block. Everything is flattened to x and y. The parts
 * start from the entity's own traits; the lines and the text replace the colour with a raw value
 * from the multileader's data, while the block keeps the entity's.
 */
#include <cmath>

#include "platform/drawingsdk/db/db_mleader.h"
#include "platform/drawingsdk/gs/entity_draw.h"

namespace {

OdGePoint2d xy(const OdGePoint3d& p) { return {p.x, p.y}; }

// Traits with a raw colour value in place of the entity's colour; by block keeps the entity's.
OdGsTraits withRawColor(OdGsTraits t, std::int32_t raw) {
    // Unsigned, so that the shift leaves just the top byte, which tells the kind of colour:
    // 0xC2FF0000 gives the RGB value 0xFF0000 and 0xC3000001 gives index 1. Index 0 and other
    // kinds leave the colour as it was.
    const auto value = std::uint32_t(raw);
    switch (value >> 24) {
        case 0xC0: t.color = {OdGsColor::Kind::kByLayer, 256}; break;
        case 0xC2: t.color = OdGsColor::rgb(value & 0xFFFFFF); break;
        case 0xC3:
            if ((value & 0xFF) != 0) t.color = OdGsColor::index(value & 0xFF);
            break;
        default: break;
    }
    return t;
}

}  // namespace

bool odgsDrawMLeader(const OdDbMLeader& mleader, OdGiWorldDraw& wd, OdGsDbDrawContext& ctx) {
    const OdDbMLeaderData data = mleader.data();
    // False means there was nothing to draw and the list is untouched.
    if (data.leaders.empty() && !data.hasText && !data.hasBlock) return false;
    OdGsDisplayList& list = wd.displayList();
    const OdGsTraits base = ctx.traitsOf(mleader);
    if (data.leaderType != 0) {
        list.setTraits(withRawColor(base, data.leaderColor));
        for (const auto& leader : data.leaders) {
            for (const auto& line : leader.lines) {
                std::vector<OdGePoint2d> pts;
                for (const auto& p : line) pts.push_back(xy(p));
                // Lines are stored without the point they share at the landing, so it is added
                // here. An empty line gets it too, and with a single point there is no direction
                // for an arrowhead.
                if (leader.hasLastPoint || pts.empty()) pts.push_back(xy(leader.lastPoint));
                list.addPolyline(pts, false);
                if (pts.size() >= 2) odgsDrawArrowHead(list, pts[0], pts[1] - pts[0], data.arrowSize);
            }
            // the landing: from where the lines end along the dogleg towards the content
            const double length = leader.doglegLength > 0 ? leader.doglegLength : data.doglegLength;
            const OdGeVector3d d = leader.doglegDirection;
            if (data.hasDogleg && length > 0 && std::isfinite(length) && !d.isZeroLength()) {
                const OdGePoint2d from = xy(leader.lastPoint);
                // Scaling to unit length first makes the landing exactly as long as asked:
                // direction (2, 0) and length 8 give a step of (8, 0).
                const OdGeVector2d step = OdGeVector2d(d.x, d.y).normal() * length;
                list.addPolyline({from, from + step}, false);
            }
        }
    }
    if (data.hasText && !data.text.isEmpty()) {
        list.setTraits(withRawColor(base, data.textColor));
        OdGsMTextRequest r;
        r.contents = data.text.str();
        r.style = data.textStyle;
        r.height = data.textHeight;
        // The direction vector becomes an angle in radians, so (0, 1) gives a quarter turn.
        r.rotation = std::atan2(data.textDirection.y, data.textDirection.x);
        r.width = data.textWidth;
        r.attachment = data.textAttachment;
        r.location = xy(data.textLocation);
        list.addText(odgsLayoutMText(r, ctx), {});
    }
    if (data.hasBlock && !data.block.isNull()) {
        if (auto block = wd.nestedList(ctx.blockDrawable(data.block))) {
            // Drops the leader or text colour set above.
            list.setTraits(base);
            const double c = std::cos(data.blockRotation), s = std::sin(data.blockRotation);
            // A scale of zero would flatten the block to nothing, so it counts as 1.
            const double sx = data.blockScale.x != 0 ? data.blockScale.x : 1.0,
                         sy = data.blockScale.y != 0 ? data.blockScale.y : 1.0;
            OdGsInstance inst;
            inst.block = block;
            // Scale first, then rotation, then the move to the block's position. A quarter turn
            // with scales 2 and 1 gives 0, 2, -1, 0: the block's x axis lands on (0, 2) and its y
            // axis on (-1, 0).
            inst.transform = {c * sx, s * sx, -s * sy, c * sy, data.blockPosition.x, data.blockPosition.y};
            list.addInstance(inst);
        }
    }
    return true;
}
