#pragma once
// A bitmap device with one plan view at a known scale, and what a drawable draws in it.

#include <vector>

#include "platform/drawingsdk/gs/gs_device.h"

struct TrackerTestView {
    // A 200 × 200 pixel view over a square of world units around the origin (2 pixels per
    // unit at the default width).
    explicit TrackerTestView(double fieldWidth = 100.0) {
        device = OdRxObjectImpl<OdGsBitmapDevice>::createObject();
        device->onSize(OdGsDCRect(0, 200, 200, 0));
        view = device->createView();
        device->addView(view);
        view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, fieldWidth, fieldWidth);
        model = device->createModel();
        model->setRenderType(OdGsModel::kDirect);
    }
    // The drawable's list as the device draws it in this view.
    std::shared_ptr<const OdGsDisplayList> draw(const OdGiDrawable* drawable) const {
        return model->displayList(drawable, 0, view.get());
    }

    OdGsDevicePtr device;
    OdGsViewPtr view;
    OdGsModelPtr model;
};

// The points of every polyline of a list, in drawing order.
inline std::vector<std::vector<OdGePoint2d>> polylinesOf(const OdGsDisplayList& list) {
    std::vector<std::vector<OdGePoint2d>> out;
    for (const OdGsPrimitive& p : list.primitives())
        if (p.kind == OdGsPrimitiveKind::kPolyline)
            out.emplace_back(list.points().begin() + p.first, list.points().begin() + p.first + p.count);
    return out;
}
