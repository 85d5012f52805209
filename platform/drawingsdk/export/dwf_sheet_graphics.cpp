#include "platform/drawingsdk/export/dwf_sheet_graphics.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/drawingsdk/rx/od_error.h"

namespace {

// A curve becomes chords no longer than about this many pixels, at least one and at most 64.
constexpr double kChordPixels = 2.0;

// "rgb(r%,g%,b%)" or "rgb(r,g,b)" to 0xRRGGBB; false for anything else (none, url(...)).
bool parseRgb(const std::string& value, std::uint32_t& rgb) {
    if (value.rfind("rgb(", 0) != 0) return false;
    rgb = 0;
    const char* p = value.c_str() + 4;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p) return false;
        if (*end == '%') {
            v *= 2.55;
            ++end;
        }
        rgb = (rgb << 8) | std::uint32_t(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
        p = end + 1;
    }
    return true;
}

std::string styleValue(const std::string& style, const char* key) {
    const std::string k = std::string(key) + ":";
    std::size_t at = 0;
    while ((at = style.find(k, at)) != std::string::npos) {
        if (at == 0 || style[at - 1] == ';') {
            const std::size_t end = style.find(';', at);
            return style.substr(at + k.size(), end == std::string::npos ? std::string::npos : end - at - k.size());
        }
        at += k.size();
    }
    return {};
}

std::string attributeOrStyle(pugi::xml_node node, const char* key) {
    if (pugi::xml_attribute a = node.attribute(key)) return a.value();
    return styleValue(node.attribute("style").value(), key);
}

std::uint32_t alpha(pugi::xml_node node, const char* key) {
    const std::string v = attributeOrStyle(node, key);
    const double o = v.empty() ? 1.0 : std::atof(v.c_str());
    return std::uint32_t(std::lround(std::fmin(1.0, std::fmax(0.0, o)) * 255));
}

struct Converter {
    double height = 0;
    OdW2dSheetGraphics out;

    std::int32_t lx(double x) const { return std::int32_t(std::lround(x * kDwfUnitsPerPixel)); }
    std::int32_t ly(double y) const { return std::int32_t(std::lround((height - y) * kDwfUnitsPerPixel)); }

    // Subpaths of path data with absolute M, L, C, Z (what the page uses).
    void path(const std::string& d, std::uint32_t rgba, bool filled) {
        OdW2dPath current{rgba, filled, {}};
        const auto emit = [&] {
            if (current.xy.size() >= 4) out.paths.push_back(current);
            current.xy.clear();
        };
        std::istringstream in(d);
        char command = 0;
        double x0 = 0, y0 = 0, x = 0, y = 0;
        while (in >> std::ws && in.peek() != EOF) {
            if (std::isalpha(in.peek())) in >> command;
            double c[6];
            const auto read = [&](int n) {
                for (int i = 0; i < n; ++i) in >> c[i];
                return bool(in);
            };
            switch (command) {
                case 'M':
                    if (!read(2)) return emit();
                    emit();
                    x0 = x = c[0];
                    y0 = y = c[1];
                    current.xy = {lx(x), ly(y)};
                    command = 'L';
                    break;
                case 'L':
                    if (!read(2)) return emit();
                    x = c[0];
                    y = c[1];
                    current.xy.insert(current.xy.end(), {lx(x), ly(y)});
                    break;
                case 'C': {
                    if (!read(6)) return emit();
                    const double length = std::hypot(c[0] - x, c[1] - y) + std::hypot(c[2] - c[0], c[3] - c[1]) +
                                          std::hypot(c[4] - c[2], c[5] - c[3]);
                    const int chords = std::clamp(int(std::ceil(length / kChordPixels)), 1, 64);
                    for (int k = 1; k <= chords; ++k) {
                        const double t = double(k) / chords, u = 1 - t;
                        const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, e = t * t * t;
                        current.xy.insert(current.xy.end(), {lx(a * x + b * c[0] + cc * c[2] + e * c[4]),
                                                             ly(a * y + b * c[1] + cc * c[3] + e * c[5])});
                    }
                    x = c[4];
                    y = c[5];
                    break;
                }
                case 'Z':
                case 'z':
                    current.xy.insert(current.xy.end(), {lx(x0), ly(y0)});
                    emit();
                    x = x0;
                    y = y0;
                    command = 0;
                    break;
                default: return emit();
            }
        }
        emit();
    }

    void visit(pugi::xml_node node) {
        const std::string name = node.name();
        if (name == "defs" || name == "clipPath" || name == "mask" || name == "pattern" || name == "symbol") return;
        if (name == "path" || name == "rect") {
            std::uint32_t rgb;
            std::string d = node.attribute("d").value();
            if (name == "rect") {
                const double x = node.attribute("x").as_double(), y = node.attribute("y").as_double();
                const double w = node.attribute("width").as_double(), h = node.attribute("height").as_double();
                std::ostringstream r;
                r << "M " << x << ' ' << y << " L " << x + w << ' ' << y << " L " << x + w << ' ' << y + h << " L " << x
                  << ' ' << y + h << " Z";
                d = r.str();
            }
            if (parseRgb(attributeOrStyle(node, "fill"), rgb)) path(d, (rgb << 8) | alpha(node, "fill-opacity"), true);
            if (parseRgb(attributeOrStyle(node, "stroke"), rgb))
                path(d, (rgb << 8) | alpha(node, "stroke-opacity"), false);
        }
        for (pugi::xml_node child : node.children()) visit(child);
    }
};

}  // namespace

OdW2dSheetGraphics odW2dGraphicsFromSvg(const std::string& svg) {
    pugi::xml_document doc;
    if (!doc.load_buffer(svg.data(), svg.size()) || std::string(doc.document_element().name()) != "svg")
        throw OdError(eInvalidInput, OdString(L"the sheet could not be drawn for the DWF graphics"));
    Converter c;
    c.height = std::atof(doc.document_element().attribute("height").value());
    c.visit(doc.document_element());
    return std::move(c.out);
}
