#include "platform/drawingsdk/import/pdf_import.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <cmath>
#include <mutex>
#include <vector>

#include "platform/drawingsdk/db/db_curves.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_misc_entities.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/import/od_importer.h"

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;
// Pages lie side by side with this share of a page's width between them.
constexpr double kPageGap = 0.1;
// Curves of filled areas become polygon edges of about this many per curve.
constexpr int kFillCurveSegments = 16;

// One subpath in drawing coordinates: points, and for each segment whether it is a cubic
// Bezier (then two control points precede its end point).
struct Subpath {
    std::vector<OdGePoint2d> points;  // first point, then per segment: [c1, c2,] end
    std::vector<bool> curved;
    bool closed = false;
};

struct PageSink {
    OdDbBlockTableRecord* space = nullptr;
    OdDbDatabase* database = nullptr;
    fz_matrix toDrawing;  // device (points, y down) to drawing (mm, y up) with the page's offset
    int entities = 0;
};

OdGePoint2d toDrawing(const PageSink& sink, float x, float y, fz_matrix ctm) {
    fz_point p = fz_transform_point(fz_transform_point(fz_make_point(x, y), ctm), sink.toDrawing);
    return OdGePoint2d(p.x, p.y);
}

struct PathCollector {
    const PageSink* sink;
    fz_matrix ctm;
    std::vector<Subpath> subpaths;
    OdGePoint2d start;

    Subpath& current() { return subpaths.back(); }
    OdGePoint2d at(float x, float y) const { return toDrawing(*sink, x, y, ctm); }
};

void onMove(fz_context*, void* arg, float x, float y) {
    auto* c = static_cast<PathCollector*>(arg);
    c->subpaths.emplace_back();
    c->start = c->at(x, y);
    c->current().points.push_back(c->start);
}
void onLine(fz_context*, void* arg, float x, float y) {
    auto* c = static_cast<PathCollector*>(arg);
    if (c->subpaths.empty()) onMove(nullptr, arg, x, y);
    c->current().points.push_back(c->at(x, y));
    c->current().curved.push_back(false);
}
void onCurve(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
    auto* c = static_cast<PathCollector*>(arg);
    if (c->subpaths.empty()) onMove(nullptr, arg, x1, y1);
    c->current().points.push_back(c->at(x1, y1));
    c->current().points.push_back(c->at(x2, y2));
    c->current().points.push_back(c->at(x3, y3));
    c->current().curved.push_back(true);
}
void onClose(fz_context*, void* arg) {
    auto* c = static_cast<PathCollector*>(arg);
    if (c->subpaths.empty()) return;
    c->current().closed = true;
    // Later drawing starts again at the subpath's start.
    Subpath next;
    next.points.push_back(c->start);
    c->subpaths.push_back(next);
}

std::vector<Subpath> collect(fz_context* ctx, const fz_path* path, fz_matrix ctm, const PageSink& sink) {
    static const fz_path_walker walker = {onMove, onLine, onCurve, onClose, nullptr, nullptr, nullptr, nullptr};
    PathCollector collector{&sink, ctm, {}, {}};
    fz_walk_path(ctx, path, &walker, &collector);
    std::erase_if(collector.subpaths, [](const Subpath& s) { return s.curved.empty(); });
    return std::move(collector.subpaths);
}

bool hasCurve(const Subpath& s) {
    for (bool c : s.curved)
        if (c) return true;
    return false;
}

OdGePoint2d bezier(const OdGePoint2d& p0, const OdGePoint2d& p1, const OdGePoint2d& p2, const OdGePoint2d& p3,
                   double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return OdGePoint2d(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

// The subpath's outline with curves replaced by short chords.
std::vector<OdGePoint2d> flatten(const Subpath& s) {
    std::vector<OdGePoint2d> out{s.points.front()};
    size_t at = 1;
    for (bool curved : s.curved) {
        if (!curved) {
            out.push_back(s.points[at++]);
            continue;
        }
        const OdGePoint2d p0 = out.back(), p1 = s.points[at], p2 = s.points[at + 1], p3 = s.points[at + 2];
        for (int i = 1; i <= kFillCurveSegments; ++i) out.push_back(bezier(p0, p1, p2, p3, double(i) / kFillCurveSegments));
        at += 3;
    }
    return out;
}

OdCmColor colorOf(fz_context* ctx, fz_colorspace* space, const float* color) {
    float rgb[3] = {0, 0, 0};
    if (space && color) fz_convert_color(ctx, space, color, fz_device_rgb(ctx), rgb, nullptr, fz_default_color_params);
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return OdCmColor(OdCmEntityColor(byte(rgb[0]), byte(rgb[1]), byte(rgb[2])));
}

void append(PageSink& sink, OdDbEntity* entity, const OdCmColor& color) {
    entity->setDatabaseDefaults(sink.database);
    entity->setColor(color);
    sink.space->appendOdDbEntity(entity);
    ++sink.entities;
}

// A subpath with curves as one cubic spline (straight segments as straight Beziers), so the
// curves stay curves; a straight one as a polyline.
void addOutline(PageSink& sink, const Subpath& s, const OdCmColor& color) {
    if (!hasCurve(s)) {
        OdSmartPtr<OdDbPolyline> polyline = OdDbPolyline::createObject();
        size_t count = s.points.size();
        if (s.closed && count > 2 && s.points.front().isEqualTo(s.points.back())) --count;
        for (size_t i = 0; i < count; ++i) polyline->addVertexAt(unsigned(i), s.points[i]);
        polyline->setClosed(s.closed);
        append(sink, polyline.get(), color);
        return;
    }
    std::vector<OdGePoint3d> control{OdGePoint3d(s.points[0].x, s.points[0].y, 0)};
    std::vector<double> knots{0, 0, 0, 0};
    size_t at = 1;
    int segment = 0;
    for (bool curved : s.curved) {
        const OdGePoint2d p0(control.back().x, control.back().y);
        OdGePoint2d c1, c2, end;
        if (curved) {
            c1 = s.points[at];
            c2 = s.points[at + 1];
            end = s.points[at + 2];
            at += 3;
        } else {
            end = s.points[at++];
            c1 = OdGePoint2d(p0.x + (end.x - p0.x) / 3, p0.y + (end.y - p0.y) / 3);
            c2 = OdGePoint2d(p0.x + 2 * (end.x - p0.x) / 3, p0.y + 2 * (end.y - p0.y) / 3);
        }
        for (const OdGePoint2d& p : {c1, c2, end}) control.emplace_back(p.x, p.y, 0);
        ++segment;
        for (int k = 0; k < 3; ++k) knots.push_back(segment);
    }
    knots.push_back(segment);
    OdSmartPtr<OdDbSpline> spline = OdDbSpline::createObject();
    spline->setNurbsData(3, false, false, false, control, knots, {});
    append(sink, spline.get(), color);
}

struct ImportDevice {
    fz_device base;
    PageSink* sink;
};

PageSink& sinkOf(fz_device* dev) { return *reinterpret_cast<ImportDevice*>(dev)->sink; }

void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state*, fz_matrix ctm,
                fz_colorspace* space, const float* color, float, fz_color_params) {
    PageSink& sink = sinkOf(dev);
    const OdCmColor c = colorOf(ctx, space, color);
    for (const Subpath& s : collect(ctx, path, ctm, sink)) addOutline(sink, s, c);
}

void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_colorspace* space,
              const float* color, float, fz_color_params) {
    PageSink& sink = sinkOf(dev);
    std::vector<std::vector<OdGePoint2d>> loops;
    for (const Subpath& s : collect(ctx, path, ctm, sink)) {
        std::vector<OdGePoint2d> loop = flatten(s);
        if (loop.size() > 1 && loop.front().isEqualTo(loop.back())) loop.pop_back();
        if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    if (loops.empty()) return;
    OdSmartPtr<OdDbHatch> hatch = OdDbHatch::createObject();
    hatch->setSolidFill();
    hatch->setPolylineLoops(loops, std::vector<std::vector<double>>(loops.size()));
    append(sink, hatch.get(), colorOf(ctx, space, color));
}

void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* space,
              const float* color, float, fz_color_params) {
    PageSink& sink = sinkOf(dev);
    const OdCmColor c = colorOf(ctx, space, color);
    for (const fz_text_span* span = text->head; span; span = span->next) {
        if (span->len == 0) continue;
        std::wstring chars;
        for (int i = 0; i < span->len; ++i)
            if (span->items[i].ucs > 0) chars.push_back(static_cast<wchar_t>(span->items[i].ucs));
        if (chars.find_first_not_of(L' ') == std::wstring::npos) continue;
        // The glyph matrix in drawing space gives size and direction.
        const fz_matrix trm = fz_concat(fz_concat(span->trm, ctm), sink.toDrawing);
        const double size = std::hypot(trm.c, trm.d);
        const double rotation = std::atan2(trm.b, trm.a);
        const OdGePoint2d origin = toDrawing(sink, span->items[0].x, span->items[0].y, ctm);
        OdSmartPtr<OdDbText> entity = OdDbText::createObject();
        entity->setDatabaseDefaults(sink.database);
        entity->setPosition(OdGePoint3d(origin.x, origin.y, 0));
        entity->setHeight(size);
        entity->setRotation(rotation);
        entity->setTextString(OdString(chars));
        append(sink, entity.get(), c);
    }
}

class PdfImporter : public OdPdfImporter {
public:
    PdfImporter() : properties_(odImportCreateProperties()) {}
    ~PdfImporter() override { closeDocument(); }

    OdRxDictionaryPtr properties() override { return properties_; }
    OdString lastError() const override { return error_; }
    unsigned getPageCount() const override { return pages_; }
    void setProgressCallback(OdImportProgress progress) override { progress_ = std::move(progress); }

    OdImportResult load() override {
        closeDocument();
        const OdString path = odImportProperty(*properties_, L"PdfPath").type() == OdVariant::Type::kString
                                  ? odImportProperty(*properties_, L"PdfPath").getString()
                                  : OdString();
        if (path.isEmpty()) return fail(L"no PDF file was named");
        ctx_ = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        if (!ctx_) return fail(L"the PDF reader could not be started");
        // Failures are reported through lastError, not printed.
        fz_set_error_callback(ctx_, [](void*, const char*) {}, nullptr);
        fz_set_warning_callback(ctx_, [](void*, const char*) {}, nullptr);
        volatile OdImportResult result = kImportOk;
        const std::string file = path.toUtf8();
        fz_try(ctx_) {
            fz_register_document_handlers(ctx_);
            doc_ = fz_open_document(ctx_, file.c_str());
            if (fz_needs_password(ctx_, doc_)) {
                result = kImportEncrypted;
            } else {
                pages_ = static_cast<unsigned>(std::max(0, fz_count_pages(ctx_, doc_)));
            }
        }
        fz_catch(ctx_) {
            result = fail(OdString(L"the PDF file cannot be read: ") + OdString(std::string_view(fz_caught_message(ctx_))));
        }
        if (result == kImportEncrypted) {
            pages_ = 0;
            error_ = L"The file is encrypted";
        }
        return static_cast<OdImportResult>(result);
    }

    OdImportResult import() override {
        if (!doc_ || pages_ == 0) return fail(L"no PDF document is loaded");
        OdVariant dbValue = odImportProperty(*properties_, L"Database");
        OdDbDatabasePtr database =
            dbValue.type() == OdVariant::Type::kRxObject ? OdDbDatabase::cast(dbValue.getRxObjectPtr().get()) : OdDbDatabasePtr();
        if (!database) return fail(L"no database to import into");
        const unsigned first = numberProperty(L"PageStart");
        unsigned count = numberProperty(L"PageNumber");
        if (first >= pages_) return fail(L"the first page lies beyond the document's end");
        if (count == 0 || count > pages_ - first) count = pages_ - first;

        OdSmartPtr<OdDbBlockTableRecord> space =
            OdDbBlockTableRecord::cast(database->getModelSpaceId().safeOpenObject(OdDb::kForWrite).get());
        double offsetX = 0;
        for (unsigned i = 0; i < count; ++i) {
            if (progress_ && !progress_(int(i), int(count))) return kImportCancelled;
            double width = 0;
            if (!importPage(first + i, *database, *space, offsetX, width)) return kImportFailed;
            offsetX += width * (1 + kPageGap);
        }
        if (progress_) progress_(int(count), int(count));
        return kImportOk;
    }

private:
    unsigned numberProperty(const wchar_t* name) const {
        OdVariant v = odImportProperty(*properties_, name);
        return v.type() == OdVariant::Type::kInt64 || v.type() == OdVariant::Type::kInt32
                   ? static_cast<unsigned>(std::max<int64_t>(0, v.getInt64()))
                   : 0;
    }

    bool importPage(unsigned index, OdDbDatabase& database, OdDbBlockTableRecord& space, double offsetX, double& width) {
        PageSink sink{&space, &database, fz_identity, 0};
        fz_page* page = nullptr;
        fz_device* dev = nullptr;
        volatile bool ok = true;
        fz_var(page);
        fz_var(dev);
        fz_try(ctx_) {
            page = fz_load_page(ctx_, doc_, int(index));
            const fz_rect bounds = fz_bound_page(ctx_, page);
            width = (bounds.x1 - bounds.x0) * kMillimetresPerPoint;
            // Points with y down from the page's top-left to millimetres with y up from its bottom-left.
            sink.toDrawing = fz_make_matrix(kMillimetresPerPoint, 0, 0, -kMillimetresPerPoint,
                                            offsetX - bounds.x0 * kMillimetresPerPoint, bounds.y1 * kMillimetresPerPoint);
            auto* device = reinterpret_cast<ImportDevice*>(fz_new_device_of_size(ctx_, sizeof(ImportDevice)));
            device->sink = &sink;
            device->base.stroke_path = strokePath;
            device->base.fill_path = fillPath;
            device->base.fill_text = fillText;
            dev = &device->base;
            fz_run_page(ctx_, page, dev, fz_identity, nullptr);
            fz_close_device(ctx_, dev);
        }
        fz_always(ctx_) {
            fz_drop_device(ctx_, dev);
            fz_drop_page(ctx_, page);
        }
        fz_catch(ctx_) {
            error_ = OdString(L"page ") + OdString(std::to_wstring(index + 1)) + OdString(L" cannot be read: ") +
                     OdString(std::string_view(fz_caught_message(ctx_)));
            ok = false;
        }
        return ok;
    }

    OdImportResult fail(const OdString& text) {
        error_ = text;
        return kImportFailed;
    }

    void closeDocument() {
        if (ctx_) {
            fz_drop_document(ctx_, doc_);
            fz_drop_context(ctx_);
        }
        doc_ = nullptr;
        ctx_ = nullptr;
        pages_ = 0;
    }

    OdRxDictionaryPtr properties_;
    OdImportProgress progress_;
    OdString error_;
    fz_context* ctx_ = nullptr;
    fz_document* doc_ = nullptr;
    unsigned pages_ = 0;
};

class PdfImportModule : public OdImportModule {
public:
    OdImporterPtr create() override { return OdImporterPtr(OdRxObjectImpl<PdfImporter>::createObject().get()); }
};

}  // namespace

void odPdfImportRegisterModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        odrxDynamicLinker()->registerModule(L"TD_PdfImport", [] {
            return OdRxModulePtr(OdRxObjectImpl<PdfImportModule>::createObject().get());
        });
    });
}
