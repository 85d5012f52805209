#include "platform/drawingsdk/gs/gs_layout_helper.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/drawingsdk/db/db_curve.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsLayoutHelper, OdGsDevice)

namespace {

bool isFiniteNumber(double v) { return std::isfinite(v); }

// A saved view: where it looks from, at what, turned by how much; its centre lies on the plane
// across the direction through the target, in that plane's own coordinates.
struct SavedView {
    OdGeVector3d direction = OdGeVector3d::kZAxis;
    OdGePoint3d target;
    double twist = 0;
    OdGePoint2d center;
};

// Places a view on a saved view, showing a field of the given size.
void placeOnSavedView(OdGsView& view, const SavedView& saved, double width, double height) {
    OdGeVector3d direction = saved.direction;
    if (!isFiniteNumber(direction.x + direction.y + direction.z) || direction.isZeroLength())
        direction = OdGeVector3d::kZAxis;
    const OdGePoint3d target =
        isFiniteNumber(saved.target.x + saved.target.y + saved.target.z) ? saved.target : OdGePoint3d();
    const double twist = isFiniteNumber(saved.twist) ? saved.twist : 0.0;
    const OdGsProjection plane = OdGsProjection::lookingFrom(direction);
    // the view's target is the centre: the saved target moved across the plane
    const OdGePoint3d centre = target + plane.worldVector(saved.center.x, saved.center.y);
    const OdGeVector3d up = plane.worldVector(-std::sin(twist), std::cos(twist));
    view.setView(centre + direction.normal(), centre, up, width, height);
}

// Outline of a viewport's clip entity, in sheet coordinates.
std::vector<OdGePoint2d> clipOutline(const OdDbObjectId& id) {
    std::vector<OdGePoint2d> out;
    OdSmartPtr<OdDbCurve> curve = OdDbCurve::cast(id.openObject().get());
    if (!curve) return out;
    std::vector<OdGePoint3d> pts;
    curve->getSamplePoints(1e-3, pts);
    for (const auto& p : pts) out.push_back({p.x, p.y});
    return out;
}

// Places a view like a tiled viewport record; false when the record's view cannot be used.
bool placeLikeRecord(OdGsView& view, const OdDbViewportTableRecord& record) {
    const OdGePoint2d c = record.centerPoint();
    const double h = record.height(), w = record.width();
    if (!isFiniteNumber(c.x) || !isFiniteNumber(c.y) || !(h > 0) || !(w > 0) || !isFiniteNumber(h) ||
        !isFiniteNumber(w))
        return false;
    placeOnSavedView(view, {record.viewDirection(), record.target(), record.viewTwist(), c}, w, h);
    return true;
}

// The tile's rectangle on the screen, or false when it covers no area.
bool tileRect(const OdDbViewportTableRecord& record, OdGePoint2d& lower, OdGePoint2d& upper) {
    lower = record.lowerLeftCorner();
    upper = record.upperRightCorner();
    if (!isFiniteNumber(lower.x + lower.y + upper.x + upper.y)) return false;
    lower = {std::clamp(lower.x, 0.0, 1.0), std::clamp(lower.y, 0.0, 1.0)};
    upper = {std::clamp(upper.x, 0.0, 1.0), std::clamp(upper.y, 0.0, 1.0)};
    return upper.x > lower.x && upper.y > lower.y;
}

// The layout's limits; invalid when they have no area.
OdGsBox limitsOf(const OdDbLayout& layout) {
    OdGsBox limits;
    const OdGePoint2d low = layout.getLIMMIN(), high = layout.getLIMMAX();
    if (isFiniteNumber(low.x + low.y + high.x + high.y) && high.x > low.x && high.y > low.y) {
        limits.add(low.x, low.y);
        limits.add(high.x, high.y);
    }
    return limits;
}

// The sheet of paper a layout plots on, in paper-space units: its plot settings' paper, turned
// as it is plotted; where its limits have that shape, they are its edges; otherwise it is placed
// so that the plot origin (the printable area's lower left corner, moved by the plot offset)
// lies at the origin. Without a paper size, the layout's limits. Invalid when neither has an
// area.
OdGsBox sheetOf(const OdDbLayout& layout) {
    const OdGsBox limits = limitsOf(layout);
    double width = 0, height = 0, left = 0, bottom = 0, right = 0, top = 0;
    layout.getPlotPaperSize(width, height);
    layout.getPlotPaperMargins(left, bottom, right, top);
    if (!(isFiniteNumber(width + height) && width > 0 && height > 0)) return limits;
    // margins the printer cannot print on, as the paper lies in the printer
    for (double* margin : {&left, &bottom, &right, &top})
        if (!isFiniteNumber(*margin) || *margin < 0) *margin = 0;
    // the paper as the layout shows it: a quarter turn swaps its sides, and each margin goes to
    // the side its edge turns to
    switch (layout.plotRotation()) {
        case OdDbPlotSettings::k90degrees:
            std::swap(width, height);
            std::tie(left, bottom, right, top) = std::make_tuple(bottom, right, top, left);
            break;
        case OdDbPlotSettings::k180degrees:
            std::swap(left, right);
            std::swap(bottom, top);
            break;
        case OdDbPlotSettings::k270degrees:
            std::swap(width, height);
            std::tie(left, bottom, right, top) = std::make_tuple(top, left, bottom, right);
            break;
        default:
            break;
    }
    // sizes are kept in millimetres; a layout plotted in inches is drawn in inches
    const double unit = layout.plotPaperUnits() == OdDbPlotSettings::kInches ? 25.4 : 1.0;
    // the limits that CAD programs keep as the paper's edges (centred, scaled) when they have
    // the paper's shape
    if (limits.valid() && std::abs(limits.width() / limits.height() - width / height) < 0.02 * width / height)
        return limits;
    OdGsBox sheet;
    const OdGePoint2d offset = layout.getPlotOrigin();
    const double x0 = -(left + (isFiniteNumber(offset.x) ? offset.x : 0)) / unit;
    const double y0 = -(bottom + (isFiniteNumber(offset.y) ? offset.y : 0)) / unit;
    sheet.add(x0, y0);
    sheet.add(x0 + width / unit, y0 + height / unit);
    return sheet;
}

}  // namespace

ODCOLORREF OdGsLayoutHelper::getBackgroundColor() const {
    const OdGsView* sheet = viewAt(0);
    return paper_ && sheet && sheet->hasPaper() ? OdGsView::kPaperColor : OdGsDevice::getBackgroundColor();
}

// Model space: one view per tiled viewport of the active configuration (the records named
// "*Active"); the first record is the current viewport and becomes view 0.
void OdGsLayoutHelper::setupTiledViews(OdGsLayoutHelper& helper, OdGsView* main, OdDbDatabase* db,
                                       OdGiDrawable* modelSpace) {
    std::vector<OdSmartPtr<OdDbViewportTableRecord>> tiles;
    if (OdSmartPtr<OdDbViewportTable> table = OdDbViewportTable::cast(db->getViewportTableId().openObject().get())) {
        for (const OdDbObjectId& id : table->recordIds()) {
            OdSmartPtr<OdDbViewportTableRecord> record = OdDbViewportTableRecord::cast(id.openObject().get());
            if (record && !record->isErased() && record->getName().iCompare(L"*Active") == 0) tiles.push_back(record);
        }
    }
    if (tiles.empty()) {
        main->zoomExtents(OdGsView::kExtentsMargin);
        return;
    }
    bool first = true;
    for (const auto& record : tiles) {
        OdGePoint2d lower, upper;
        const bool hasArea = tileRect(*record, lower, upper);
        if (!first && !hasArea) continue;  // a tile without area shows nothing
        OdGsView* view = main;
        if (!first) {
            OdGsViewPtr tile = helper.createView();
            tile->add(modelSpace, helper.model_);
            helper.addView(tile);
            view = tile.get();
        }
        helper.showViewport(record->objectId(), view);
        if (tiles.size() > 1 && hasArea) {
            view->setViewport(lower, upper);
            view->setViewportBorderVisibility(true);
        }
        if (!placeLikeRecord(*view, *record)) view->zoomExtents(OdGsView::kExtentsMargin);
        first = false;
    }
}

// A layout device as what shows its database: highlights go to its model, viewports lead to
// its views. Keeps the database alive as long as it is registered with it.
class OdGsDatabaseLink : public OdDbGraphicsReactor {
public:
    OdGsDatabaseLink(OdDbDatabase* database, const OdGsLayoutHelper& helper) : database_(database), helper_(helper) {
        database_->addGraphicsReactor(this);
    }
    ~OdGsDatabaseLink() { database_->removeGraphicsReactor(this); }
    OdGsDatabaseLink(const OdGsDatabaseLink&) = delete;
    OdGsDatabaseLink& operator=(const OdGsDatabaseLink&) = delete;

    void highlightChanged(const std::vector<OdDbHandle>& path, bool on) override {
        helper_.gsModel()->highlight(OdGsModel::HighlightPath(path.begin(), path.end()), on);
    }
    OdRxObject* viewOf(const OdDbObjectId& viewport) const override { return helper_.viewOf(viewport); }

private:
    OdDbDatabasePtr database_;
    const OdGsLayoutHelper& helper_;
};

OdGsView* OdGsLayoutHelper::viewOf(const OdDbObjectId& viewport) const {
    // the sheet may have been zoomed or panned since the last update
    syncViewports();
    for (const auto& [id, view] : viewportViews_)
        if (id == viewport) return view;
    return nullptr;
}

void OdGsLayoutHelper::showViewport(const OdDbObjectId& viewport, OdGsView* view) {
    viewportViews_.emplace_back(viewport, view);
    view->setClientViewInfo({viewport});
}

OdGsLayoutHelper::OdGsLayoutHelper() = default;
OdGsLayoutHelper::~OdGsLayoutHelper() = default;

OdGsDevicePtr odgsCreateBitmapDevice() { return OdGsDevicePtr(OdRxObjectImpl<OdGsBitmapDevice>::createObject().get()); }

void OdGsLayoutHelper::syncViewports() const {
    OdGsView* sheet = viewAt(0);
    if (!paper_ || !sheet) return;
    const OdAffine2d toDevice = sheet->worldToDevice2d();
    for (const auto& link : viewports_) {
        OdGsBox box;
        const double w = link.paperWidth / 2, h = link.paperHeight / 2;
        for (const OdTextPoint corner : {OdTextPoint{link.paperCenter.x - w, link.paperCenter.y - h},
                                         OdTextPoint{link.paperCenter.x + w, link.paperCenter.y + h}}) {
            const OdTextPoint d = toDevice.apply(corner);
            box.add(d.x, d.y);
        }
        if (!box.valid()) continue;
        link.view->setViewport(OdGsDCRect(long(std::floor(box.minX)), long(std::ceil(box.maxX)),
                                          long(std::ceil(box.maxY)), long(std::floor(box.minY))));
        std::vector<OdGePoint2d> clip;
        if (link.paperClip.size() >= 3) {
            for (const auto& p : link.paperClip) {
                const OdTextPoint d = toDevice.apply({p.x, p.y});
                clip.push_back({d.x, d.y});
            }
        } else {
            clip = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
        }
        link.view->setViewportClipRegion(clip);
        const double aspect = link.paperHeight > 0 ? link.paperWidth / link.paperHeight : 1.0;
        placeOnSavedView(*link.view, {link.direction, link.target, link.twist, link.modelCenter},
                         link.modelHeight * aspect, link.modelHeight);
    }
}

void OdGsLayoutHelper::invalidate() {
    if (context_) context_->refreshLayers();
    // the lists of a drawing that did not change are kept; what the device shows is painted again
    OdGsDevice::invalidate();
    if (device_) device_->invalidate();
}

void OdGsLayoutHelper::update(OdGsDCRect* rect) {
    if (!device_) return;
    syncViewports();
    device_->eraseAllViews();
    for (int i = 0; i < numViews(); ++i) device_->addView(viewAt(i));
    device_->onSize(outputRect());
    // colours set on this device since they were last handed on win; otherwise the device keeps
    // its own, which its owner may have changed since
    int n = 0;
    const ODCOLORREF* palette = getLogicalPalette(n);
    // the colour around the sheet, when there is one
    if (OdGsDevice::getBackgroundColor() != forwardedBackground_) {
        forwardedBackground_ = OdGsDevice::getBackgroundColor();
        device_->setBackgroundColor(forwardedBackground_);
    }
    if (!std::equal(palette, palette + n, forwardedPalette_.begin(), forwardedPalette_.end())) {
        forwardedPalette_.assign(palette, palette + n);
        device_->setLogicalPalette(palette, n);
    }
    device_->setLineweightDisplay(lineweightDisplay());
    device_->update(rect);
    // the views stay this device's
    device_->eraseAllViews();
    for (int i = 0; i < numViews(); ++i) attachView(viewAt(i), this);
}

OdGsLayoutHelperPtr OdDbGsManager::setupActiveLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context) {
    if (!device || !context || !context->getDatabase())
        throw OdError(eInvalidInput, OdString(L"no device or no database to set up the layout views for"));
    OdDbDatabase* db = context->getDatabase();
    auto drawContext = context->drawContext();
    OdGsLayoutHelperPtr helper = OdRxObjectImpl<OdGsLayoutHelper>::createObject();
    helper->device_ = device;
    helper->shareProperties(device->properties());
    helper->onSize(device->outputRect());
    helper->setBackgroundColor(device->getBackgroundColor());
    int n = 0;
    const ODCOLORREF* palette = device->getLogicalPalette(n);
    helper->setLogicalPalette(palette, n);
    helper->forwardedBackground_ = helper->OdGsDevice::getBackgroundColor();
    palette = helper->getLogicalPalette(n);
    helper->forwardedPalette_.assign(palette, palette + n);
    helper->model_ = device->createModel();
    helper->model_->setPaintStyle(drawContext->paintStyle());
    helper->context_ = drawContext;
    helper->databaseLink_ = std::make_unique<OdGsDatabaseLink>(db, *helper);
    drawContext->refreshLayers();

    OdDbObjectId layoutBlock = db->getModelSpaceId();
    helper->paper_ = !db->tileMode();
    OdSmartPtr<OdDbLayout> layout;
    if (helper->paper_) {
        layout = OdDbLayout::cast(db->currentLayoutId().openObject().get());
        if (layout) layoutBlock = layout->getBlockTableRecordId();
        if (layoutBlock.isNull()) layoutBlock = db->getPaperSpaceId();
    }
    OdGsViewPtr main = helper->createView();
    helper->addView(main);
    main->add(drawContext->blockDrawable(layoutBlock), helper->model_);

    if (!helper->paper_) {
        OdGsLayoutHelper::setupTiledViews(*helper, main, db, drawContext->blockDrawable(layoutBlock));
        return helper;
    }

    // paper space: the sheet's own viewport places view 0, the others become views over model space
    bool placed = false;
    OdSmartPtr<OdDbBlockTableRecord> sheet = OdDbBlockTableRecord::cast(layoutBlock.openObject().get());
    // on a screen or in a picture the layout lies on its paper; a plot is the paper itself
    if (!layout && sheet) layout = OdDbLayout::cast(sheet->getLayoutId().openObject().get());
    if (layout && !context->isPlotGeneration()) main->setPaper(sheetOf(*layout));
    const OdDbObjectId modelSpace = db->getModelSpaceId();
    if (sheet) {
        for (const OdDbObjectId& id : sheet->entityIds()) {
            OdSmartPtr<OdDbViewport> vp = OdDbViewport::cast(id.openObject().get());
            if (!vp || vp->isErased()) continue;
            const OdGePoint3d c = vp->centerPoint();
            if (vp->number() == 1) {
                helper->showViewport(id, main.get());
                if (vp->viewHeight() > 0 && vp->width() > 0 && vp->height() > 0) {
                    const OdGePoint3d target(vp->viewCenter().x, vp->viewCenter().y, 0);
                    main->setView(target + OdGeVector3d(0, 0, 1), target, OdGeVector3d(0, 1, 0),
                                  vp->viewHeight() * vp->width() / vp->height(), vp->viewHeight());
                    placed = true;
                }
                continue;
            }
            if (!vp->isOn() || !(vp->width() > 0) || !(vp->height() > 0) ||
                !isFiniteNumber(c.x + c.y + vp->viewHeight()))
                continue;
            OdGsLayoutHelper::ViewportLink link;
            link.view = helper->createView();
            link.view->add(drawContext->blockDrawable(modelSpace), helper->model_);
            link.paperCenter = {c.x, c.y};
            link.paperWidth = vp->width();
            link.paperHeight = vp->height();
            link.modelCenter = vp->viewCenter();
            link.modelHeight = vp->viewHeight() > 0 ? vp->viewHeight() : vp->height();
            link.twist = isFiniteNumber(vp->twistAngle()) ? vp->twistAngle() : 0.0;
            link.direction = vp->viewDirection();
            link.target = vp->viewTarget();
            if (!vp->nonRectClipEntityId().isNull()) link.paperClip = clipOutline(vp->nonRectClipEntityId());
            std::vector<bool> frozen;
            for (const OdDbObjectId& layer : vp->frozenLayers()) {
                const std::uint32_t index = drawContext->layerIndex(layer);
                if (frozen.size() <= index) frozen.resize(index + 1);
                frozen[index] = true;
            }
            link.view->setFrozenLayers(std::move(frozen));
            helper->addView(link.view);
            helper->showViewport(id, link.view.get());
            helper->viewports_.push_back(std::move(link));
        }
    }
    if (!placed) main->zoomExtents(OdGsView::kExtentsMargin);
    helper->syncViewports();
    return helper;
}
