#include "platform/drawingsdk/export/svg_page_rewrite.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/drawingsdk/export/svg_page_texts.h"
#include "platform/drawingsdk/rx/od_error.h"

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::vector<unsigned char> decodeBase64(std::string_view text) {
    std::vector<unsigned char> out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            continue;  // padding and line breaks
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// "rgb(r%,g%,b%)" or "rgb(r,g,b)" under the colour policy; other values are kept.
std::string applyPolicy(const std::string& value, OdSvgColorPolicy policy) {
    if (policy == OdSvgColorPolicy::kAsDrawn) return value;
    if (value.rfind("rgb(", 0) != 0) return value;
    double c[3] = {0, 0, 0};
    std::size_t pos = 4;
    for (double& channel : c) {
        std::size_t end = value.find_first_of(",)", pos);
        if (end == std::string::npos) return value;
        std::string part = value.substr(pos, end - pos);
        const bool percent = !part.empty() && part.back() == '%';
        if (percent) part.pop_back();
        try {
            channel = std::stod(part) * (percent ? 2.55 : 1.0);
        } catch (...) {
            return value;
        }
        pos = end + 1;
    }
    int v = 0;
    if (policy == OdSvgColorPolicy::kGrayscale)
        v = int(std::lround(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]));
    else
        v = (c[0] > 250 && c[1] > 250 && c[2] > 250) ? 255 : 0;  // white paper stays white
    v = std::clamp(v, 0, 255);
    return "rgb(" + std::to_string(v) + "," + std::to_string(v) + "," + std::to_string(v) + ")";
}

std::string strokeWidth(const std::string& value, const OdSvgPageSettings& s) {
    double w = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), w);
    if (ec != std::errc()) return value;
    w = std::max(w * s.lineWeightScale, s.minimalWidth);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", w);
    return buffer;
}

std::string rewriteStyle(const std::string& style, const OdSvgPageSettings& s) {
    std::string out;
    std::istringstream in(style);
    std::string item;
    while (std::getline(in, item, ';')) {
        const auto colon = item.find(':');
        if (colon == std::string::npos) continue;
        std::string key = item.substr(0, colon), value = item.substr(colon + 1);
        if (key == "fill" || key == "stroke" || key == "stop-color")
            value = applyPolicy(value, s.colorPolicy);
        else if (key == "stroke-width")
            value = strokeWidth(value, s);
        out += key + ":" + value + ";";
    }
    return out;
}

std::vector<unsigned char> convertImage(const std::vector<unsigned char>& png, const std::string& ext) {
    const std::string e = lower(ext);
    if (e == ".png") return png;
    const char* format = e == ".jpg" || e == ".jpeg" ? "jpeg" : e == ".bmp" ? "bmp" : nullptr;
    if (!format)
        throw OdError(eInvalidInput, OdString("images cannot be written as " + ext + " files; use .png, .jpg or .bmp"));
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    const bool loaded = loader && gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
                        gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    gchar* buffer = nullptr;
    gsize size = 0;
    const bool saved = pixbuf && gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr);
    std::vector<unsigned char> out;
    if (saved) out.assign(buffer, buffer + size);
    g_free(buffer);
    if (loader) g_object_unref(loader);
    if (!saved) throw OdError(eInvalidInput, OdString("an image of the drawing could not be converted to " + ext));
    return out;
}

struct Rewriter {
    const OdSvgPageSettings& s;
    int images = s.imagesNumberedAfter;

    void image(pugi::xml_attribute href) {
        const std::string value = href.value();
        if (!s.writeImageFiles || s.imageBase.empty() || value.rfind("data:image/png;base64,", 0) != 0) return;
        const auto bytes = convertImage(decodeBase64(std::string_view(value).substr(22)), s.imageExt);
        const std::string name = s.imageStem + "_" + std::to_string(++images) + s.imageExt;
        const std::string path = s.imageBase + "/" + name;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        file.close();
        if (!file) throw OdError(eFileWriteError, OdString("the image " + path + " could not be written"));
        std::string url = s.imageUrl;
        if (!url.empty() && url.back() != '/') url += '/';
        href.set_value((url + name).c_str());
    }

    void visit(pugi::xml_node node) {
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const std::string name = a.name();
            if (name == "style")
                a.set_value(rewriteStyle(a.value(), s).c_str());
            else if (name == "fill" || name == "stroke" || name == "stop-color")
                a.set_value(applyPolicy(a.value(), s.colorPolicy).c_str());
            else if (name == "stroke-width")
                a.set_value(strokeWidth(a.value(), s).c_str());
            else if (name == "xlink:href" && std::string(node.name()) == "image")
                image(a);
        }
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element) visit(child);
    }
};

}  // namespace

std::string odSvgRewritePage(const std::string& svg, const OdSvgPageSettings& settings,
                             const std::vector<OdGsGlyphRun>& texts) {
    pugi::xml_document doc;
    if (!doc.load_buffer(svg.data(), svg.size(), pugi::parse_default | pugi::parse_declaration) ||
        std::string(doc.document_element().name()) != "svg")
        throw OdError(eInvalidInput, OdString(L"the drawn page is no SVG document"));
    // the page is measured in pixels: points would make viewers show it a third larger
    pugi::xml_node root = doc.document_element();
    for (const char* side : {"width", "height"}) {
        std::string value = root.attribute(side).value();
        if (value.size() > 2 && value.compare(value.size() - 2, 2, "pt") == 0)
            root.attribute(side).set_value(value.substr(0, value.size() - 2).c_str());
    }
    if (!root.attribute("viewBox"))
        root.append_attribute("viewBox") =
            (std::string("0 0 ") + root.attribute("width").value() + " " + root.attribute("height").value()).c_str();
    odSvgRestoreTexts(root, texts);
    Rewriter rewriter{settings};
    rewriter.visit(root);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}
