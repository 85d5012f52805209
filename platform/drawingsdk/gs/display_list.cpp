#include "platform/drawingsdk/gs/display_list.h"

#include <algorithm>
#include <cmath>

namespace {

bool finitePoint(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

OdGsBox odgsArcBox(const OdGsArc& arc) {
  OdGsBox box;
  const double sweep = arc.end - arc.start;
  if (!std::isfinite(sweep)) return box;
  const int samples = 32;
  for (int i = 0; i <= samples; ++i) {
    const double t = arc.start + sweep * i / samples;
    box.add(arc.center.x + arc.major.x * std::cos(t) + arc.minor.x * std::sin(t),
            arc.center.y + arc.major.y * std::cos(t) + arc.minor.y * std::sin(t));
  }
  // the samples may cut the true extremes by a little: pad by the sagitta of one step
  const double r = std::max(arc.major.length(), arc.minor.length());
  const double pad = r * (1 - std::cos(std::abs(sweep) / samples / 2));
  box.minX -= pad;
  box.minY -= pad;
  box.maxX += pad;
  box.maxY += pad;
  return box;
}

OdGsBox odgsTransformBox(const OdGsBox& box, const OdAffine2d& t) {
  OdGsBox out;
  if (!box.valid()) return out;
  for (const OdTextPoint p : {OdTextPoint{box.minX, box.minY}, OdTextPoint{box.maxX, box.minY},
                              OdTextPoint{box.minX, box.maxY}, OdTextPoint{box.maxX, box.maxY}}) {
    const OdTextPoint q = t.apply(p);
    out.add(q.x, q.y);
  }
  return out;
}

void OdGsDisplayList::beginEntity(std::uint64_t id) {
  if (inEntity_) endEntity();
  inEntity_ = true;
  entityBox_ = OdGsBox{};
  entities_.push_back({id, std::uint32_t(primitives_.size()), 0, {}});
}

void OdGsDisplayList::endEntity() {
  if (!inEntity_) return;
  inEntity_ = false;
  OdGsEntityRecord& e = entities_.back();
  e.primitiveCount = std::uint32_t(primitives_.size()) - e.firstPrimitive;
  e.box = entityBox_;
  if (e.primitiveCount == 0) entities_.pop_back();
  else if (!excludeEntity_) extents_.add(entityBox_);
  excludeEntity_ = false;
}

void OdGsDisplayList::reserve(std::size_t entities) {
  entities_.reserve(entities_.size() + entities);
  primitives_.reserve(primitives_.size() + entities);
}

std::size_t OdGsDisplayList::TraitsHash::operator()(const OdGsTraits& t) const noexcept {
  std::size_t h = std::hash<std::uint32_t>()(t.color.value) ^ (std::size_t(t.color.kind) << 60);
  h = h * 31 + t.layer;
  h = h * 31 + std::size_t(std::uint16_t(t.lineweight));
  h = h * 31 + t.linetype;
  h = h * 31 + std::hash<double>()(t.linetypeScale);
  return h * 31 + std::size_t(std::uint16_t(t.alpha));
}

void OdGsDisplayList::setTraits(const OdGsTraits& traits) {
  if (!traits_.empty() && traits_[currentTraits_] == traits) return;
  // entities share a handful of trait sets; each is stored once
  auto [it, added] = traitsIndex_.emplace(traits, std::uint32_t(traits_.size()));
  if (added) traits_.push_back(traits);
  currentTraits_ = it->second;
}

void OdGsDisplayList::push(OdGsPrimitiveKind kind, std::uint32_t first, std::uint32_t count, bool closed,
                           double width) {
  if (!inEntity_) beginEntity(0);
  if (traits_.empty()) setTraits({});
  primitives_.push_back({kind, closed, currentTraits_, first, count, std::isfinite(width) ? std::abs(width) : 0.0});
}

// Geometry added outside beginEntity/endEntity forms an entity of its own (id 0).
void OdGsDisplayList::grow(double x, double y) {
  if (!inEntity_) beginEntity(0);
  entityBox_.add(x, y);
}

void OdGsDisplayList::grow(const OdGsBox& box) {
  if (!inEntity_) beginEntity(0);
  entityBox_.add(box);
}

void OdGsDisplayList::addPolyline(const std::vector<OdGePoint2d>& points, bool closed, double width) {
  addPolyline(points.data(), points.size(), closed, width);
}

void OdGsDisplayList::addPolyline(const OdGePoint2d* pts, std::size_t count, bool closed, double width) {
  const std::size_t first = points_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!finitePoint(pts[i])) continue;
    points_.push_back(pts[i]);
    grow(pts[i].x, pts[i].y);
  }
  const std::size_t n = points_.size() - first;
  if (n == 0) return;
  if (n == 1) {
    push(OdGsPrimitiveKind::kPoint, std::uint32_t(first), 1);
    return;
  }
  if (width > 0 && std::isfinite(width)) {
    entityBox_.minX -= width / 2;
    entityBox_.minY -= width / 2;
    entityBox_.maxX += width / 2;
    entityBox_.maxY += width / 2;
  }
  push(OdGsPrimitiveKind::kPolyline, std::uint32_t(first), std::uint32_t(n), closed, width);
}

void OdGsDisplayList::addArc(const OdGsArc& arc) {
  if (!finitePoint(arc.center) || !std::isfinite(arc.major.x + arc.major.y + arc.minor.x + arc.minor.y) ||
      !std::isfinite(arc.start) || !std::isfinite(arc.end) || arc.end <= arc.start)
    return;
  OdGsArc a = arc;
  if (a.end - a.start > 2 * M_PI) a.end = a.start + 2 * M_PI;
  arcs_.push_back(a);
  grow(odgsArcBox(a));
  push(OdGsPrimitiveKind::kArc, std::uint32_t(arcs_.size() - 1), 1);
}

void OdGsDisplayList::addPoint(const OdGePoint2d& point) { addPolyline(&point, 1, false); }

std::int32_t OdGsDisplayList::addFill(const std::vector<std::vector<OdGePoint2d>>& loops, const OdGsGradient* gradient,
                                      bool wipeout) {
  OdGsFill fill;
  fill.firstLoop = std::uint32_t(loopEnds_.size());
  fill.firstPoint = std::uint32_t(points_.size());
  for (const auto& loop : loops) {
    std::size_t added = 0;
    for (const auto& p : loop) {
      if (!finitePoint(p)) continue;
      points_.push_back(p);
      grow(p.x, p.y);
      ++added;
    }
    if (added < 3) {
      points_.resize(points_.size() - added);
      continue;
    }
    loopEnds_.push_back(std::uint32_t(points_.size()));
    ++fill.loopCount;
  }
  if (fill.loopCount == 0) return -1;
  if (gradient) {
    gradients_.push_back(*gradient);
    fill.gradient = std::int32_t(gradients_.size() - 1);
  }
  fill.wipeout = wipeout;
  fills_.push_back(fill);
  push(OdGsPrimitiveKind::kFill, std::uint32_t(fills_.size() - 1), 1);
  return std::int32_t(fills_.size() - 1);
}

void OdGsDisplayList::addText(std::shared_ptr<const OdTextLayout> layout, const OdAffine2d& toWorld) {
  if (!layout || layout->empty()) return;
  OdGsBox box;
  box.add(layout->minCorner.x, layout->minCorner.y);
  box.add(layout->maxCorner.x, layout->maxCorner.y);
  grow(odgsTransformBox(box, toWorld));
  texts_.push_back({std::move(layout), toWorld});
  push(OdGsPrimitiveKind::kText, std::uint32_t(texts_.size() - 1), 1);
}

void OdGsDisplayList::addImage(std::shared_ptr<cairo_surface_t> surface, const OdAffine2d& pixelToWorld,
                               const std::vector<OdGePoint2d>& clip) {
  if (!surface) return;
  OdGsImage image{std::move(surface), pixelToWorld, -1};
  if (clip.size() >= 3) {
    // the clip outline is kept as a fill that is never drawn itself
    const std::size_t primitivesBefore = primitives_.size();
    image.clipFill = addFill({clip});
    primitives_.resize(primitivesBefore);
  }
  images_.push_back(std::move(image));
  push(OdGsPrimitiveKind::kImage, std::uint32_t(images_.size() - 1), 1);
}

void OdGsDisplayList::addInstance(const OdGsInstance& instance) {
  if (!instance.block || instance.block->empty()) return;
  OdGsInstance inst = instance;
  inst.columns = std::clamp(inst.columns, 1, 100000);
  inst.rows = std::clamp(inst.rows, 1, 100000);
  if (double(inst.columns) * inst.rows > 1e6) inst.rows = std::max(1, int(1e6 / inst.columns));
  const OdGsBox one = odgsTransformBox(instance.block->extents(), inst.transform);
  if (!one.valid()) return;
  const double c = std::cos(inst.rotation), s = std::sin(inst.rotation);
  const double cx = (inst.columns - 1) * inst.columnSpacing, ry = (inst.rows - 1) * inst.rowSpacing;
  for (const OdTextPoint corner : {OdTextPoint{0, 0}, OdTextPoint{cx, 0}, OdTextPoint{0, ry}, OdTextPoint{cx, ry}}) {
    const double dx = corner.x * c - corner.y * s, dy = corner.x * s + corner.y * c;
    grow(one.minX + dx, one.minY + dy);
    grow(one.maxX + dx, one.maxY + dy);
  }
  instances_.push_back(std::move(inst));
  push(OdGsPrimitiveKind::kInstance, std::uint32_t(instances_.size() - 1), 1);
}

void OdGsDisplayList::finish() { endEntity(); }

void OdGsDisplayList::append(const OdGsDisplayList& o) {
  endEntity();
  const auto pointBase = std::uint32_t(points_.size()), arcBase = std::uint32_t(arcs_.size());
  const auto fillBase = std::uint32_t(fills_.size()), loopBase = std::uint32_t(loopEnds_.size());
  const auto gradientBase = std::int32_t(gradients_.size());
  const auto textBase = std::uint32_t(texts_.size());
  const auto imageBase = std::uint32_t(images_.size()), instanceBase = std::uint32_t(instances_.size());
  const auto primitiveBase = std::uint32_t(primitives_.size());
  std::vector<std::uint32_t> traitsMap(o.traits_.size());
  for (std::size_t i = 0; i < o.traits_.size(); ++i) {
    setTraits(o.traits_[i]);
    traitsMap[i] = currentTraits_;
  }
  points_.insert(points_.end(), o.points_.begin(), o.points_.end());
  arcs_.insert(arcs_.end(), o.arcs_.begin(), o.arcs_.end());
  gradients_.insert(gradients_.end(), o.gradients_.begin(), o.gradients_.end());
  texts_.insert(texts_.end(), o.texts_.begin(), o.texts_.end());
  instances_.insert(instances_.end(), o.instances_.begin(), o.instances_.end());
  for (std::uint32_t end : o.loopEnds_) loopEnds_.push_back(end + pointBase);
  for (OdGsFill fill : o.fills_) {
    fill.firstPoint += pointBase;
    fill.firstLoop += loopBase;
    if (fill.gradient >= 0) fill.gradient += gradientBase;
    fills_.push_back(fill);
  }
  for (OdGsImage image : o.images_) {
    if (image.clipFill >= 0) image.clipFill += std::int32_t(fillBase);
    images_.push_back(std::move(image));
  }
  primitives_.reserve(primitives_.size() + o.primitives_.size());
  for (OdGsPrimitive p : o.primitives_) {
    p.traits = traitsMap[p.traits];
    switch (p.kind) {
      case OdGsPrimitiveKind::kPolyline:
      case OdGsPrimitiveKind::kPoint: p.first += pointBase; break;
      case OdGsPrimitiveKind::kArc: p.first += arcBase; break;
      case OdGsPrimitiveKind::kFill: p.first += fillBase; break;
      case OdGsPrimitiveKind::kText: p.first += textBase; break;
      case OdGsPrimitiveKind::kImage: p.first += imageBase; break;
      case OdGsPrimitiveKind::kInstance: p.first += instanceBase; break;
    }
    primitives_.push_back(p);
  }
  entities_.reserve(entities_.size() + o.entities_.size());
  for (OdGsEntityRecord e : o.entities_) {
    e.firstPrimitive += primitiveBase;
    entities_.push_back(e);
  }
  extents_.add(o.extents_);
}

const OdGsSpatialIndex& OdGsDisplayList::index() const {
  std::call_once(indexOnce_, [this] {
    std::vector<OdGsBox> boxes;
    boxes.reserve(entities_.size());
    for (const auto& e : entities_) boxes.push_back(e.box);
    index_.build(boxes);
  });
  return index_;
}
