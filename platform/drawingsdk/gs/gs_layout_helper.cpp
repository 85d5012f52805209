#include "platform/drawingsdk/gs/gs_layout_helper.h"

#include <algorithm>
#include <cmath>

#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_misc_entities.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsLayoutHelper, OdGsDevice)

namespace {

OdGeVector3d upVector(double twist) { return {-std::sin(twist), std::cos(twist), 0}; }

bool isFiniteNumber(double v) { return std::isfinite(v); }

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

}  // namespace

OdGsDevicePtr odgsCreateBitmapDevice() { return OdGsDevicePtr(OdRxObjectImpl<OdGsBitmapDevice>::createObject().get()); }

void OdGsLayoutHelper::syncViewports() {
  OdGsView* sheet = viewAt(0);
  if (!paper_ || !sheet) return;
  const OdAffine2d toDevice = sheet->worldToDevice2d();
  for (auto& link : viewports_) {
    OdGsBox box;
    const double w = link.paperWidth / 2, h = link.paperHeight / 2;
    for (const OdTextPoint corner : {OdTextPoint{link.paperCenter.x - w, link.paperCenter.y - h},
                                     OdTextPoint{link.paperCenter.x + w, link.paperCenter.y + h}}) {
      const OdTextPoint d = toDevice.apply(corner);
      box.add(d.x, d.y);
    }
    if (!box.valid()) continue;
    link.view->setViewport(OdGsDCRect(long(std::floor(box.minX)), long(std::ceil(box.maxX)), long(std::ceil(box.maxY)),
                                      long(std::floor(box.minY))));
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
    const OdGePoint3d target(link.modelCenter.x, link.modelCenter.y, 0);
    link.view->setView(target + OdGeVector3d(0, 0, 1), target, upVector(link.twist), link.modelHeight * aspect,
                       link.modelHeight);
  }
}

void OdGsLayoutHelper::invalidate() {
  if (context_) context_->refreshLayers();
  OdGsDevice::invalidate();
}

void OdGsLayoutHelper::update(OdGsDCRect* rect) {
  if (!device_) return;
  syncViewports();
  device_->eraseAllViews();
  for (int i = 0; i < numViews(); ++i) device_->addView(viewAt(i));
  device_->onSize(outputRect());
  // colours set on this device after its setup win; otherwise the device keeps its own, which
  // its owner may have changed since
  int n = 0;
  const ODCOLORREF* palette = getLogicalPalette(n);
  if (getBackgroundColor() != adoptedBackground_) device_->setBackgroundColor(getBackgroundColor());
  if (!std::equal(palette, palette + n, adoptedPalette_.begin(), adoptedPalette_.end()))
    device_->setLogicalPalette(palette, n);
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
  helper->adoptedBackground_ = helper->getBackgroundColor();
  palette = helper->getLogicalPalette(n);
  helper->adoptedPalette_.assign(palette, palette + n);
  helper->model_ = device->createModel();
  helper->model_->setPaintStyle(drawContext->paintStyle());
  helper->context_ = drawContext;
  drawContext->refreshLayers();

  OdDbObjectId layoutBlock = db->getModelSpaceId();
  helper->paper_ = !db->tileMode();
  if (helper->paper_) {
    if (OdSmartPtr<OdDbLayout> layout = OdDbLayout::cast(db->currentLayoutId().openObject().get()))
      layoutBlock = layout->getBlockTableRecordId();
    if (layoutBlock.isNull()) layoutBlock = db->getPaperSpaceId();
  }
  OdGsViewPtr main = helper->createView();
  helper->addView(main);
  main->add(drawContext->blockDrawable(layoutBlock), helper->model_);

  if (!helper->paper_) {
    bool placed = false;
    if (OdSmartPtr<OdDbViewportTable> table = OdDbViewportTable::cast(db->getViewportTableId().openObject().get())) {
      if (OdSmartPtr<OdDbViewportTableRecord> active =
              OdDbViewportTableRecord::cast(table->getAt(L"*Active").openObject().get())) {
        const OdGePoint2d c = active->centerPoint();
        const double h = active->height(), w = active->width();
        if (isFiniteNumber(c.x) && isFiniteNumber(c.y) && h > 0 && w > 0 && isFiniteNumber(h) && isFiniteNumber(w)) {
          const OdGePoint3d target(c.x, c.y, 0);
          main->setView(target + OdGeVector3d(0, 0, 1), target, upVector(active->viewTwist()), w, h);
          placed = true;
        }
      }
    }
    if (!placed) main->zoomExtents(1.02);
    return helper;
  }

  // paper space: the sheet's own viewport places view 0, the others become views over model space
  bool placed = false;
  OdSmartPtr<OdDbBlockTableRecord> sheet = OdDbBlockTableRecord::cast(layoutBlock.openObject().get());
  const OdDbObjectId modelSpace = db->getModelSpaceId();
  if (sheet) {
    for (const OdDbObjectId& id : sheet->entityIds()) {
      OdSmartPtr<OdDbViewport> vp = OdDbViewport::cast(id.openObject().get());
      if (!vp || vp->isErased()) continue;
      const OdGePoint3d c = vp->centerPoint();
      if (vp->number() == 1) {
        if (vp->viewHeight() > 0 && vp->width() > 0 && vp->height() > 0) {
          const OdGePoint3d target(vp->viewCenter().x, vp->viewCenter().y, 0);
          main->setView(target + OdGeVector3d(0, 0, 1), target, OdGeVector3d(0, 1, 0),
                        vp->viewHeight() * vp->width() / vp->height(), vp->viewHeight());
          placed = true;
        }
        continue;
      }
      if (!vp->isOn() || !(vp->width() > 0) || !(vp->height() > 0) || !isFiniteNumber(c.x + c.y + vp->viewHeight()))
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
      if (!vp->nonRectClipEntityId().isNull()) link.paperClip = clipOutline(vp->nonRectClipEntityId());
      std::vector<bool> frozen;
      for (const OdDbObjectId& layer : vp->frozenLayers()) {
        const std::uint32_t index = drawContext->layerIndex(layer);
        if (frozen.size() <= index) frozen.resize(index + 1);
        frozen[index] = true;
      }
      link.view->setFrozenLayers(std::move(frozen));
      helper->addView(link.view);
      helper->viewports_.push_back(std::move(link));
    }
  }
  if (!placed) main->zoomExtents(1.02);
  helper->syncViewports();
  return helper;
}
