/*
 * Turns a camera and a device rectangle into the maps from world to pixels. The camera setters
 * store position, target, up vector and field, and updateProjection derives from them the plane
 * the view draws on. The matrices are not stored: each call works them out from that projection,
 * the twist, the field and deviceRect. Zooming to extents gathers a box on the plane from the
 * display lists and hands it to fitOnPlane, which moves camera and target together, so the
 * direction of view stays as it was.
 */
#include "platform/drawingsdk/gs/gs_view.h"

#include <algorithm>
#include <cmath>

#include "platform/drawingsdk/gs/gs_device.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsView, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdAbstractViewPE, OdRxObject)

namespace {

// Field sizes and factors end up as divisors or scales, so zero, negative, infinite and NaN values
// are all refused here.
bool usable(double v) { return std::isfinite(v) && v > 0; }

const OdAbstractViewPE& viewPE() {
    static OdStaticRxObject<OdAbstractViewPE> pe;
    return pe;
}

}  // namespace

bool OdAbstractViewPE::zoomExtents(OdRxObject* view, const OdRxObject*, double coefficient) const {
    OdSmartPtr<OdGsView> gsView = OdGsView::cast(view);
    // A null view fails here as well, which is why its class is asked for only when there is an
    // object.
    if (!gsView) throw OdError_NotThatKindOfClass(view ? view->isA() : nullptr, OdGsView::desc());
    return gsView->zoomExtents(coefficient);
}

OdGsView::OdGsView() = default;

OdRxObject* OdGsView::queryX(const OdRxClass* cls) const {
    if (cls == OdAbstractViewPE::desc()) {
        // All views hand out the same static extension object. The reference added here is the one
        // the caller gives back; addRef changes the count, hence the const_cast.
        auto* pe = const_cast<OdAbstractViewPE*>(&viewPE());
        pe->addRef();
        return pe;
    }
    return OdRxObject::queryX(cls);
}

void OdGsView::setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection) {
    position_ = position;
    target_ = target;
    // An up vector without length gives no twist, and an unusable field no scale, so the former
    // values stay in force.
    if (!upVector.isZeroLength()) up_ = upVector;
    if (usable(fieldWidth)) fieldWidth_ = fieldWidth;
    if (usable(fieldHeight)) fieldHeight_ = fieldHeight;
    updateProjection();
}

// Must run after any change of the camera's direction, its height or the clip settings, since
// projection_ holds the result of all of them. With the camera at height 10, a front distance of 2
// and a back distance of 8, heights 2 to 8 remain. A plane that is switched off becomes an
// infinite bound.
void OdGsView::updateProjection() {
    projection_ = OdGsProjection::lookingFrom(position_ - target_);
    if (!frontClipOn_ && !backClipOn_) return;
    // heights along the direction towards the camera: a distance d in front of the camera lies
    // at the camera's own height less d
    const double camera = projection_.height(position_);
    projection_ = projection_.clippedTo(backClipOn_ ? camera - backClip_ : -INFINITY,
                                        frontClipOn_ ? camera - frontClip_ : INFINITY);
}

// The distance is kept even while the front plane is off and takes effect once enableFrontClip
// turns it on.
void OdGsView::setFrontClip(double distance) {
    if (!std::isfinite(distance)) return;
    frontClip_ = distance;
    updateProjection();
}

void OdGsView::setBackClip(double distance) {
    if (!std::isfinite(distance)) return;
    backClip_ = distance;
    updateProjection();
}

void OdGsView::enableFrontClip(bool enable) {
    frontClipOn_ = enable;
    updateProjection();
}

void OdGsView::enableBackClip(bool enable) {
    backClipOn_ = enable;
    updateProjection();
}

// The angle of the up vector on the view's plane, less a quarter turn: up along y gives 0, up
// along x gives -90 degrees (in radians).
double OdGsView::twist() const {
    const OdGeVector2d up = projection_.vector(up_);
    return std::atan2(up.y, up.x) - OdaPI2;
}

void OdGsView::zoom(double factor) {
    if (!usable(factor)) return;
    // A factor of 2 halves the field and so doubles the size on screen. Width and height change
    // together or not at all, which keeps their ratio.
    const double w = fieldWidth_ / factor, h = fieldHeight_ / factor;
    // stay within what doubles can draw
    if (w > 1e-9 && h > 1e-9 && w < 1e30 && h < 1e30) {
        fieldWidth_ = w;
        fieldHeight_ = h;
    }
}

void OdGsView::dolly(const OdGeVector3d& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    const double t = twist(), c = std::cos(t), s = std::sin(t);
    // Turns the screen vector by the twist to get it onto the plane. With up along x the twist is
    // -90 degrees, so (0, 1), up the screen, becomes (1, 0). The move runs along the plane, so
    // direction and camera height stay and the projection need not be updated.
    const OdGeVector3d world = projection_.worldVector(v.x * c - v.y * s, v.x * s + v.y * c);
    target_ = target_ + world;
    position_ = position_ + world;
}

void OdGsView::zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt, double coefficient) {
    // One NaN or infinite coordinate makes the sum non-finite, so a single test covers all four.
    if (!std::isfinite(minPt.x + minPt.y + maxPt.x + maxPt.y) || minPt.x > maxPt.x || minPt.y > maxPt.y) return;
    OdGsBox box;
    if (projection_.isPlan()) {
        box.add(minPt.x, minPt.y);
        box.add(maxPt.x, maxPt.y);
    } else {
        // The bits of the counter choose the corner: 5 is the largest x, smallest y and largest z.
        // All eight are needed, as any of them may be outermost once seen at an angle.
        for (int corner = 0; corner < 8; ++corner) {
            const OdGePoint3d p(corner & 1 ? maxPt.x : minPt.x, corner & 2 ? maxPt.y : minPt.y,
                                corner & 4 ? maxPt.z : minPt.z);
            const OdGePoint2d q = projection_.point(p);
            box.add(q.x, q.y);
        }
    }
    fitOnPlane(box, coefficient);
}

// Centres the view on a box of its plane and makes its field the box's size.
void OdGsView::fitOnPlane(const OdGsBox& box, double coefficient) {
    if (!usable(coefficient)) coefficient = 1.0;
    const double cx = (box.minX + box.maxX) / 2, cy = (box.minY + box.maxY) / 2;
    double w = (box.maxX - box.minX) * coefficient, h = (box.maxY - box.minY) * coefficient;
    // a point or a line still gets a field to show it in
    const double fallback = std::max({w, h, std::abs(cx) * 1e-6, std::abs(cy) * 1e-6, 1.0});
    // A flat box borrows its other side: 10 by 0 becomes 10 by 10. For a single point the fallback
    // grows with the coordinates, so at x = 5000000 the field is 5 by 5, not too small for the
    // precision there.
    if (!(w > 0)) w = h > 0 ? h : fallback;
    if (!(h > 0)) h = w > 0 ? w : fallback;
    if (projection_.isPlan()) {
        const OdGePoint3d centre(cx, cy, 0);
        const OdGeVector3d offset = position_ - target_;
        target_ = centre;
        position_ = centre + (offset.isZeroLength() ? OdGeVector3d(0, 0, 1) : offset);
    } else {
        const OdGePoint2d at = targetOnPlane();
        const OdGeVector3d move = projection_.worldVector(cx - at.x, cy - at.y);
        target_ = target_ + move;
        position_ = position_ + move;
    }
    fieldWidth_ = w;
    fieldHeight_ = h;
}

OdGsBox OdGsView::shownExtents() const {
    OdGsBox box;
    for (const auto& c : contents_) {
        // Entries without a model have no display list to measure, and a model can opt out of the
        // extents.
        if (!c.model || !c.model->isViewExtentsCalculationEnabled()) continue;
        if (auto list = c.model->displayList(c.drawable.get(), 0, this)) box.add(list->extents());
    }
    return box;
}

bool OdGsView::zoomExtents(double coefficient) {
    OdGsBox box = shownExtents();
    // The sheet counts only when the contents have no extents. With neither, the camera is left
    // untouched.
    if (!box.valid() && hasPaper()) box = paper_;
    if (!box.valid()) return false;
    fitOnPlane(box, coefficient);
    return true;
}

void OdGsView::setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) {
    vpLower_ = lowerLeft;
    vpUpper_ = upperRight;
    // The two forms of viewport exclude each other; the last one set decides what deviceRect uses.
    pixelViewport_ = false;
}

void OdGsView::setViewport(const OdGsDCRect& rect) {
    pixelRect_ = rect;
    pixelViewport_ = true;
}

void OdGsView::getViewport(OdGsDCRect& rect) const {
    const OdGsBox b = deviceRect();
    // The lower-left corner goes into m_min, so the larger y comes first, as OdGsDCRect expects.
    rect = OdGsDCRect(long(b.minX), long(b.maxX), long(b.maxY), long(b.minY));
}

OdGsBox OdGsView::deviceRect() const {
    OdGsDCRect r = pixelViewport_ ? pixelRect_ : (device_ ? device_->outputRect() : OdGsDCRect());
    const double left = std::min(r.m_min.x, r.m_max.x), right = std::max(r.m_min.x, r.m_max.x);
    const double top = std::min(r.m_min.y, r.m_max.y), bottom = std::max(r.m_min.y, r.m_max.y);
    if (pixelViewport_) return {left, top, right, bottom};
    OdGsBox b;
    b.minX = left + (right - left) * std::min(vpLower_.x, vpUpper_.x);
    b.maxX = left + (right - left) * std::max(vpLower_.x, vpUpper_.x);
    // Viewport y runs up and device y down, so the upper edge gives the smaller pixel row. On a
    // device 100 pixels high, a viewport from 0 to 0.5 covers rows 50 to 100.
    b.minY = bottom - (bottom - top) * std::max(vpLower_.y, vpUpper_.y);
    b.maxY = bottom - (bottom - top) * std::min(vpLower_.y, vpUpper_.y);
    return b;
}

bool OdGsView::add(OdGiDrawable* drawable, OdGsModel* model) {
    if (!drawable) return false;
    contents_.push_back({OdGiDrawablePtr(drawable), OdGsModelPtr(model)});
    return true;
}

bool OdGsView::erase(OdGiDrawable* drawable) {
    const auto before = contents_.size();
    // add does not look for duplicates, so every entry of the drawable is removed.
    std::erase_if(contents_, [&](const Content& c) { return c.drawable.get() == drawable; });
    return contents_.size() != before;
}

void OdGsView::eraseAll() { contents_.clear(); }

void OdGsView::invalidate() {
    for (auto& c : contents_)
        if (c.model) c.model->invalidate(c.drawable.get());
}

OdAffine2d OdGsView::worldToDevice2d() const {
    const OdGsBox r = deviceRect();
    const double w = std::max(r.width(), 1.0), h = std::max(r.height(), 1.0);
    // The smaller scale lets the whole field fit: a 10 by 10 field in 200 by 100 pixels gets 10
    // pixels per unit and shows 20 by 10 units. The sides are at least 1 so that an empty
    // rectangle still gives a scale.
    double s = std::min(w / fieldWidth_, h / fieldHeight_);
    if (!usable(s)) s = 1.0;
    const double t = -twist(), c = std::cos(t), sn = std::sin(t);
    const double cx = (r.minX + r.maxX) / 2, cy = (r.minY + r.maxY) / 2;
    // rotate about the target, scale, flip y (device y runs down), move to the rectangle's centre
    const OdGePoint2d at = targetOnPlane();
    OdAffine2d m = OdAffine2d::translation(-at.x, -at.y);
    m = m.then({c, sn, -sn, c, 0, 0});
    m = m.then({s, 0, 0, -s, cx, cy});
    return m;
}

namespace {

// The affine's c and b sit across the diagonal: x' = a*x + c*y + e and y' = b*x + d*y + f.
OdGeMatrix3d fromAffine(const OdAffine2d& a) {
    OdGeMatrix3d m;
    m.entry[0][0] = a.a;
    m.entry[0][1] = a.c;
    m.entry[0][3] = a.e;
    m.entry[1][0] = a.b;
    m.entry[1][1] = a.d;
    m.entry[1][3] = a.f;
    return m;
}

}  // namespace

OdGeMatrix3d OdGsView::worldToDeviceMatrix() const {
    const OdGeMatrix3d onPlane = fromAffine(worldToDevice2d());
    return projection_.isPlan() ? onPlane : onPlane * projection_.matrix();
}

OdGeMatrix3d OdGsView::viewingMatrix() const {
    const double t = -twist(), c = std::cos(t), s = std::sin(t);
    const OdGePoint2d at = targetOnPlane();
    const OdGeMatrix3d onPlane = fromAffine(OdAffine2d::translation(-at.x, -at.y).then({c, s, -s, c, 0, 0}));
    return projection_.isPlan() ? onPlane : onPlane * projection_.matrix();
}

// Uses the same scale as worldToDevice2d and must keep doing so: screen matrix times projection
// matrix times viewing matrix then equals worldToDeviceMatrix. For the 10 by 10 field in 200 by
// 100 pixels, the half sizes are 10 and 5.
OdGeMatrix3d OdGsView::projectionMatrix() const {
    const OdGsBox r = deviceRect();
    const double w = std::max(r.width(), 1.0), h = std::max(r.height(), 1.0);
    double s = std::min(w / fieldWidth_, h / fieldHeight_);
    if (!usable(s)) s = 1.0;
    // the field actually shown, after fitting the rectangle's shape
    const double halfW = w / s / 2, halfH = h / s / 2;
    return fromAffine({1 / halfW, 0, 0, 1 / halfH, 0, 0});
}

OdGeMatrix3d OdGsView::screenMatrix() const {
    const OdGsBox r = deviceRect();
    const double w = std::max(r.width(), 1.0), h = std::max(r.height(), 1.0);
    return fromAffine({w / 2, 0, 0, -h / 2, (r.minX + r.maxX) / 2, (r.minY + r.maxY) / 2});
}
