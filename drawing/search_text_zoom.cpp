#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "drawing/active_space.h"
#include "drawing/cad_data.h"
#include "drawing/cad_view.h"
#include "drawing/search_text_result.h"
#include "drawing/view_transforms.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/win32/window.h"

namespace {

// The hit's height on screen, and the room kept between a hit too long for that and the frame's
// edges.
constexpr double kHitPixels = 50.0;
constexpr double kMarginPixels = 24.0;
// Beside a window that leaves too little room to read the hit there, the hit is framed in the
// whole view, as if nothing covered it.
constexpr double kReadablePixels = 16.0;

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

double Area(const RECT& r) { return double(r.right - r.left) * double(r.bottom - r.top); }

// The parts of the client area beside a window over it (left, right, above and below it, each
// as high or as wide as the client area); the client area itself when nothing covers it.
std::vector<RECT> ClearParts(const RECT& client, const RECT& cover) {
    if (cover.left >= cover.right || cover.top >= cover.bottom || !Overlap(client, cover)) return {client};
    std::vector<RECT> parts;
    if (cover.left > client.left) parts.push_back({client.left, client.top, cover.left, client.bottom});
    if (cover.right < client.right) parts.push_back({cover.right, client.top, client.right, client.bottom});
    if (cover.top > client.top) parts.push_back({client.left, client.top, client.right, cover.top});
    if (cover.bottom < client.bottom) parts.push_back({client.left, cover.bottom, client.right, client.bottom});
    if (parts.empty()) parts.push_back(client);  // covered whole: framed as if nothing covered it
    return parts;
}

// The zoom that makes a hit of this size on screen fifty pixels high, or as high as lets it fit
// the frame with its margins (a frame too small for them keeps half its size as room).
double FittingZoom(double width, double height, const RECT& frame) {
    const auto room = [](LONG size) { return std::max(size - 2 * kMarginPixels, size / 2.0); };
    const double roomX = room(frame.right - frame.left), roomY = room(frame.bottom - frame.top);
    double factor = kHitPixels / height;
    if (roomX > 0 && width * factor > roomX) factor = roomX / width;
    if (roomY > 0 && height * factor > roomY) factor = roomY / height;
    return factor;
}

}  // namespace

void SearchTextResult::ZoomTo(CCadView* view, CCadData* data) const { ZoomTo(view, data, RECT{}); }

void SearchTextResult::ZoomTo(CCadView* view, CCadData* data, const RECT& cover) const {
    if (!view || !data || !view->GetRender().GetDevice() || data->GetDatabase().isNull()) return;
    if (minPoint.x > maxPoint.x || minPoint.y > maxPoint.y) return;
    OdGsViewPtr view0 = view->GetRender().GetActiveView();
    if (view0.isNull()) return;
    const OdDbObjectId activeSpace = GetShownSpaceId(data->GetDatabase().get());
    OdDbEntityPtr entity = entityId.safeOpenObject();

    // The hit as drawn, where it can be measured so.
    OdGePoint3d low = minPoint, high = maxPoint;
    const OdSmartPtr<OdDbViewport> viewport =
        viewportId.isValid() ? OdDbViewport::cast(viewportId.openObject().get()) : OdSmartPtr<OdDbViewport>();
    const auto measure = std::make_shared<OdGsDbDrawContext>(data->GetDatabase().get());
    if (const OdGeExtents3d drawn = SearchHitExtents(*entity, viewport.get(), measure.get()); drawn.isValidExtents()) {
        low = drawn.minPoint();
        high = drawn.maxPoint();
    }
    const OdGePoint2d p1 = WorldToScreen(*view0, low);
    const OdGePoint2d p2 = WorldToScreen(*view0, high);
    OdGePoint3d target(low.x + (high.x - low.x) * 0.5, low.y + (high.y - low.y) * 0.5, low.z + (high.z - low.z) * 0.5);
    if (entity->ownerId() != activeSpace) {
        OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(entity->ownerId().openObject().get());
        std::vector<OdDbObjectId> references;
        if (!owner.isNull()) owner->getBlockReferenceIds(references, true);
        for (const OdDbObjectId& id : references) {
            OdDbBlockReferencePtr reference = OdDbBlockReference::cast(id.openObject().get());
            if (reference.isNull() || reference->ownerId() != activeSpace) continue;
            const OdGePoint3d at = reference->position();
            target = OdGePoint3d(target.x + at.x, target.y + at.y, target.z + at.z);
            break;
        }
    }

    // The camera moves in view coordinates, which a plan view shares with the world.
    const auto dolly = [&](OdGeVector3d shift) {
        if (!view0->projection().isPlan()) shift = view0->viewingMatrix() * shift;
        view0->dolly(shift);
    };
    // The target under the client area's centre, where the zoom keeps it.
    RECT client;
    ::GetClientRect(view->GetHwnd(), &client);
    const int centreX = (client.left + client.right) / 2, centreY = (client.top + client.bottom) / 2;
    dolly(target - ScreenToWorld(*view0, centreX, centreY));

    // The part left clear that shows the hit largest; of parts that show it equally, the larger.
    const double width = std::fabs(p2.x - p1.x), height = std::fabs(p2.y - p1.y);
    const bool zooms = height > 0 && std::isfinite(height) && std::isfinite(width);
    const std::vector<RECT> parts = ClearParts(client, cover);
    RECT frame = parts.front();
    double zoom = zooms ? FittingZoom(width, height, frame) : 1;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const double fits = zooms ? FittingZoom(width, height, parts[i]) : 1;
        if (fits > zoom * 1.001 || (fits > zoom * 0.999 && Area(parts[i]) > Area(frame))) {
            frame = parts[i];
            zoom = fits;
        }
    }
    if (zooms && height * zoom < kReadablePixels) {
        frame = client;
        zoom = FittingZoom(width, height, client);
    }
    if (zooms) view0->zoom(zoom);

    // Then from the client area's centre to the frame's.
    const int frameX = (frame.left + frame.right) / 2, frameY = (frame.top + frame.bottom) / 2;
    if (frameX != centreX || frameY != centreY)
        dolly(ScreenToWorld(*view0, centreX, centreY) - ScreenToWorld(*view0, frameX, frameY));
    PostMessageW(view->GetHwnd(), WM_PAINT, 0, 0);
}
