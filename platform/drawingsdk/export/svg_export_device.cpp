#include "platform/drawingsdk/export/svg_export_device.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/drawingsdk/export/svg_page_rewrite.h"
#include "platform/drawingsdk/rx/rx_class.h"
#include "platform/drawingsdk/rx/rx_variant.h"
#include "platform/drawingsdk/rx/stream_buf.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsSvgDevice, OdGsDevice)
ODRX_NO_CONS_DEFINE_MEMBERS(OdSvgExportModule, OdGsModule)

namespace {

OdVariant variantOf(const OdRxDictionaryPtr& props, const wchar_t* name) {
    OdRxObjectPtr value = props->getAt(name);
    if (auto v = OdRxVariantValue::cast(value.get())) return v->value();
    return {};
}

template <typename T, typename Get>
T setting(const OdRxDictionaryPtr& props, const wchar_t* name, T fallback, Get get) {
    try {
        return get(variantOf(props, name));
    } catch (const OdError&) {
        return fallback;
    } catch (const std::bad_variant_access&) {
        return fallback;
    }
}

OdStreamBufPtr outputStream(const OdRxDictionaryPtr& props) {
    OdRxObjectPtr value = props->getAt(L"Output");
    if (auto stream = OdStreamBuf::cast(value.get())) return stream;
    if (auto v = OdRxVariantValue::cast(value.get())) {
        try {
            return OdStreamBuf::cast(v->value().getRxObjectPtr().get());
        } catch (...) {}
    }
    return {};
}

void put(const OdRxDictionaryPtr& props, const wchar_t* name, const OdVariant& value) {
    props->putAt(name, OdRxVariantValue::createObject(value).get());
}

class RunCollector : public OdGsGlyphRunListener {
public:
    explicit RunCollector(std::vector<OdGsGlyphRun>* runs) : runs_(runs) {}
    void glyphRunShown(const OdGsGlyphRun& run) override { runs_->push_back(run); }

private:
    std::vector<OdGsGlyphRun>* runs_;
};

}  // namespace

OdGsSvgDevice::OdGsSvgDevice() {
    put(properties(), L"ImageBase", OdString());
    put(properties(), L"DefaultImageExt", OdString(L".png"));
    put(properties(), L"ImageUrl", OdString(L"./"));
    put(properties(), L"LineWeightScale", 1.0);
    put(properties(), L"MinimalWidth", 0.1);
    put(properties(), L"ColorPolicy", int32_t(0));
    put(properties(), L"PlotLineweights", false);
}

std::string OdGsSvgDevice::renderPage(std::vector<OdGsGlyphRun>* texts) {
    const auto props = properties();
    setLineweightDisplay(setting(props, L"PlotLineweights", false, [](const OdVariant& v) { return v.getBool(); }));
    const int w = std::max(1, widthPixels()), h = std::max(1, heightPixels());
    std::string page;
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(write, &page, w, h);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    RunCollector collector(texts);
    if (texts) odgsKeepTextsAsText(surface, &collector);
    cairo_t* cr = cairo_create(surface);
    const double left = std::min(outputRect().m_min.x, outputRect().m_max.x);
    const double top = std::min(outputRect().m_min.y, outputRect().m_max.y);
    cairo_translate(cr, -left, -top);
    paint(cr);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS)
        throw OdError(eInvalidInput,
                      OdString(std::string("the SVG page could not be drawn: ") +
                               cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished)));
    return page;
}

void OdGsSvgDevice::update(OdGsDCRect*) {
    const auto props = properties();
    OdStreamBufPtr output = outputStream(props);
    if (!output) throw OdError(eInvalidInput, OdString(L"the SVG export has no output stream"));
    OdSvgPageSettings settings;
    auto text = [](const OdVariant& v) { return v.getString().toUtf8(); };
    settings.imageBase = setting(props, L"ImageBase", std::string(), text);
    settings.imageUrl = setting(props, L"ImageUrl", settings.imageUrl, text);
    settings.imageExt = setting(props, L"DefaultImageExt", settings.imageExt, text);
    settings.lineWeightScale =
        setting(props, L"LineWeightScale", 1.0, [](const OdVariant& v) { return v.getDouble(); });
    settings.minimalWidth = setting(props, L"MinimalWidth", 0.1, [](const OdVariant& v) { return v.getDouble(); });
    settings.colorPolicy = setting(props, L"ColorPolicy", OdSvgColorPolicy::kAsDrawn, [](const OdVariant& v) {
        const int32_t policy = v.getInt32();
        return policy == 1   ? OdSvgColorPolicy::kMonochrome
               : policy == 2 ? OdSvgColorPolicy::kGrayscale
                             : OdSvgColorPolicy::kAsDrawn;
    });
    settings.imagesNumberedAfter = imagesNumberedAfter_;
    settings.writeImageFiles = writeImageFiles_;
    // images of two pages in one folder must not overwrite each other
    const std::string outputName = output->fileName().toUtf8();
    if (!outputName.empty()) settings.imageStem = std::filesystem::path(outputName).stem().string();
    std::vector<OdGsGlyphRun> texts;
    const std::string drawn = renderPage(textAsGeometry_ ? nullptr : &texts);
    const std::string page = odSvgRewritePage(drawn, settings, texts);
    output->putBytes(page.data(), std::uint32_t(page.size()));
}

void OdGsSvgDevice::setImageFiles(int numberedAfter, bool writeFiles) {
    imagesNumberedAfter_ = std::max(0, numberedAfter);
    writeImageFiles_ = writeFiles;
}

OdGsDevicePtr OdGsSvgDevice::componentDevice(int) const { throw OdError_InvalidIndex(); }

void OdGsSvgDevice::setComponentDevice(int, OdGsDevice*) { throw OdError_InvalidIndex(); }

OdGsDevicePtr OdSvgExportModule::createDevice() {
    return OdGsDevicePtr(OdRxObjectImpl<OdGsSvgDevice>::createObject().get());
}

void odSvgExportRegisterModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        odrxDynamicLinker()->registerModule(
            L"TD_SvgExport", [] { return OdRxModulePtr(OdRxObjectImpl<OdSvgExportModule>::createObject().get()); });
    });
}
