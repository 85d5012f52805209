/*
 * Turns the shapes of an SVG page into coloured paths in integer units, writes such paths as a W2D
 * byte stream and reads a stream back. On the SVG side a walk over the element tree finds shapes
 * and their paints, and path data is cut into subpaths. On the stream side every coordinate is a
 * difference from the point before it, even across path boundaries, so writing and reading must
 * handle each point in the same order. Input that cannot be loaded as SVG, and a malformed stream,
 * end in an OdError.
 */
#include "platform/drawingsdk/export/dwf_w2d_stream.h"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/drawingsdk/rx/od_error.h"

namespace {

constexpr char kHeader[] = "(W2D V06.00)";
constexpr unsigned char kColor = 0x03, kPolyline = 0x10, kPolygon = 0x14;
constexpr double kUnitsPerPixel = 100.0;

// "rgb(r%,g%,b%)" or "rgb(r,g,b)" to 0xRRGGBB; false for anything else (none, url(...)).
bool parseRgb(const std::string& value, std::uint32_t& rgb) {
  // "none" and an empty value fail here with rgb untouched, which is how callers learn that there
  // is nothing to paint.
  if (value.rfind("rgb(", 0) != 0) return false;
  rgb = 0;
  const char* p = value.c_str() + 4;
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) return false;
    if (*end == '%') {
      // Percentages are scaled to 0..255 first, so "rgb(100%,20%,0%)" gives 255, 51 and 0 and
      // packs to 0xFF3300.
      v *= 2.55;
      ++end;
    }
    rgb = (rgb << 8) | std::uint32_t(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
    // Steps over the one separator behind the number; strtod itself skips leading blanks.
    p = end + 1;
  }
  return true;
}

std::string styleValue(const std::string& style, const char* key) {
  const std::string k = std::string(key) + ":";
  std::size_t at = 0;
  while ((at = style.find(k, at)) != std::string::npos) {
    // A hit counts only at the start or directly after a semicolon, so a longer property name that
    // ends in the key is passed over. With "stroke:none;fill:rgb(1,2,3)" and "fill" the hit is at
    // 12 and the value runs to the end of the string.
    if (at == 0 || style[at - 1] == ';') {
      const std::size_t end = style.find(';', at);
      return style.substr(at + k.size(), end == std::string::npos ? std::string::npos : end - at - k.size());
    }
    at += k.size();
  }
  return {};
}

std::string attributeOrStyle(pugi::xml_node node, const char* key) {
  // The attribute wins over the style entry, even when its value is empty.
  if (pugi::xml_attribute a = node.attribute(key)) return a.value();
  return styleValue(node.attribute("style").value(), key);
}

double opacity(pugi::xml_node node, const char* key) {
  const std::string v = attributeOrStyle(node, key);
  // An absent opacity means opaque, while text that atof cannot read counts as 0.
  return v.empty() ? 1.0 : std::atof(v.c_str());
}

struct Converter {
  double height = 0;
  std::vector<OdW2dPath> paths;

  std::int32_t lx(double x) const { return std::int32_t(std::lround(x * kUnitsPerPixel)); }
  // SVG's y grows downwards and the stream's upwards, so height must be set before any path is
  // converted. With a height of 600, y = 10 becomes 59000.
  std::int32_t ly(double y) const { return std::int32_t(std::lround((height - y) * kUnitsPerPixel)); }

  void emit(OdW2dPath& current, std::vector<OdW2dPath>& out) {
    // Fewer than two points draw nothing, so a lone move is dropped here. The buffer is emptied
    // either way and can take the next subpath.
    if (current.xy.size() >= 4) out.push_back(current);
    current.xy.clear();
  }

  // Subpaths of path data with absolute M, L, C, Z (what the page uses); curves end at their end point.
  void path(const std::string& d, std::uint32_t rgba, bool filled) {
    OdW2dPath current{rgba, filled, {}};
    std::vector<OdW2dPath> out;
    std::istringstream in(d);
    char command = 0;
    double x0 = 0, y0 = 0;
    while (in >> std::ws && in.peek() != EOF) {
      // The letter is optional: without one the previous command applies again to the next
      // numbers.
      if (std::isalpha(in.peek())) in >> command;
      double c[6];
      auto read = [&](int n) {
        for (int i = 0; i < n; ++i) in >> c[i];
        return bool(in);
      };
      switch (command) {
        case 'M':
          if (!read(2)) return;
          emit(current, out);
          x0 = c[0];
          y0 = c[1];
          current.xy = {lx(c[0]), ly(c[1])};
          // Further coordinate pairs after a move are lines, as SVG defines it.
          command = 'L';
          break;
        case 'L':
          if (!read(2)) return;
          current.xy.insert(current.xy.end(), {lx(c[0]), ly(c[1])});
          break;
        case 'C':
          if (!read(6)) return;
          // Numbers 0 to 3 are the control points; they are read only to get past them.
          current.xy.insert(current.xy.end(), {lx(c[4]), ly(c[5])});
          break;
        case 'Z':
        case 'z':
          // The start point is added again so that the outline closes in the data itself. For "M 5
          // 5 Z" this gives two equal points, enough for emit to keep the dot.
          current.xy.insert(current.xy.end(), {lx(x0), ly(y0)});
          emit(current, out);
          // After a close the next item has to be a letter; a bare number reaches the default case
          // and rejects the whole path.
          command = 0;
          break;
        default:
          return;
      }
    }
    emit(current, out);
    // a dot is a zero-length subpath: keep it as a two-point line
    paths.insert(paths.end(), out.begin(), out.end());
  }

  void visit(pugi::xml_node node) {
    const std::string name = node.name();
    // The content of these elements is not drawn where it stands, so the walk leaves out their
    // whole subtree.
    if (name == "defs" || name == "clipPath" || name == "mask" || name == "pattern") return;
    if (name == "path" || name == "rect") {
      std::uint32_t rgb;
      const auto alpha = [&](const char* key) {
        // Clamped to 0..1 before scaling, so alpha always fits the low byte: 0.5 gives 128.
        return std::uint32_t(std::lround(std::fmin(1.0, std::fmax(0.0, opacity(node, key))) * 255));
      };
      std::string d = node.attribute("d").value();
      if (name == "rect") {
        const double x = node.attribute("x").as_double(), y = node.attribute("y").as_double();
        const double w = node.attribute("width").as_double(), h = node.attribute("height").as_double();
        std::ostringstream r;
        r << "M " << x << ' ' << y << " L " << x + w << ' ' << y << " L " << x + w << ' ' << y + h << " L " << x
          << ' ' << y + h << " Z";
        d = r.str();
      }
      // One shape can yield both a filled path and a line path. The fill comes first, which puts
      // the outline after it in the stream.
      if (parseRgb(attributeOrStyle(node, "fill"), rgb)) path(d, (rgb << 8) | alpha("fill-opacity"), true);
      if (parseRgb(attributeOrStyle(node, "stroke"), rgb)) path(d, (rgb << 8) | alpha("stroke-opacity"), false);
    }
    for (pugi::xml_node child : node.children()) visit(child);
  }
};

// Expects n from 1 to 65791, because a zero byte announces the long form. 300 is written as 0, 44,
// 0, since 300 - 256 = 44.
void putCount(std::string& out, std::size_t n) {
  if (n < 256) {
    out += char(n);
  } else {
    out += '\0';
    const std::size_t ext = n - 256;
    out += char(ext & 0xFF);
    out += char((ext >> 8) & 0xFF);
  }
}

void putInt(std::string& out, std::int32_t v) {
  // Going through unsigned makes the shifts well defined for negative differences: -2 becomes FE
  // FF FF FF.
  const std::uint32_t u = std::uint32_t(v);
  for (int i = 0; i < 4; ++i) out += char((u >> (8 * i)) & 0xFF);
}

}  // namespace

std::vector<OdW2dPath> odW2dPathsFromSvg(const std::string& svg) {
  pugi::xml_document doc;
  if (!doc.load_buffer(svg.data(), svg.size()) || std::string(doc.document_element().name()) != "svg")
    throw OdError(eInvalidInput, OdString(L"the sheet could not be drawn for the DWF graphics"));
  Converter c;
  // atof stops at the first character that is not part of the number, so "600px" gives 600.
  c.height = std::atof(doc.document_element().attribute("height").value());
  c.visit(doc.document_element());
  return c.paths;
}

std::string odW2dWrite(const std::vector<OdW2dPath>& paths) {
  std::string out = kHeader;
  std::uint32_t color = 0xFFFFFFFF;
  // The last written point carries over from path to path; resetting it for each path would shift
  // everything that odW2dRead decodes afterwards.
  std::int32_t px = 0, py = 0;
  for (const OdW2dPath& p : paths) {
    const std::size_t points = p.xy.size() / 2;
    // longer paths are cut into pieces a count can hold; a polyline piece repeats its joint
    constexpr std::size_t kMaxPoints = 256 + 0xFFFF;
    for (std::size_t first = 0; first < points;) {
      const std::size_t n = std::min(points - first, kMaxPoints);
      if (p.rgba != color) {
        out += char(kColor);
        for (int s = 24; s >= 0; s -= 8) out += char((p.rgba >> s) & 0xFF);
        color = p.rgba;
      }
      out += char(p.filled ? kPolygon : kPolyline);
      putCount(out, n);
      for (std::size_t i = first; i < first + n; ++i) {
        putInt(out, p.xy[2 * i] - px);
        putInt(out, p.xy[2 * i + 1] - py);
        px = p.xy[2 * i];
        py = p.xy[2 * i + 1];
      }
      first += n;
      // Stepping back one point lets the next piece begin at the joint. For 70000 points the first
      // piece holds 65791 and the second starts at index 65790 with 4210 points, its first
      // difference being 0, 0. The pieces are read back as separate paths.
      if (first < points && !p.filled) --first;
    }
  }
  return out;
}

std::vector<OdW2dPath> odW2dRead(const std::string& stream) {
  const std::size_t headerSize = std::strlen(kHeader);
  if (stream.compare(0, headerSize, kHeader) != 0)
    throw OdError(eInvalidInput, OdString(L"the graphics stream has no W2D header"));
  std::vector<OdW2dPath> paths;
  std::size_t at = headerSize;
  std::uint32_t color = 0x000000FF;
  std::int32_t px = 0, py = 0;
  auto need = [&](std::size_t bytes) {
    // The position never passes the end of the stream, so this subtraction cannot wrap around.
    if (stream.size() - at < bytes) throw OdError(eInvalidInput, OdString(L"the graphics stream is truncated"));
  };
  auto byte = [&] {
    need(1);
    return std::uint8_t(stream[at++]);
  };
  auto int32 = [&] {
    need(4);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(stream[at++])) << (8 * i);
    return std::int32_t(u);
  };
  while (at < stream.size()) {
    const std::uint8_t op = byte();
    if (op == kColor) {
      color = 0;
      for (int i = 0; i < 4; ++i) color = (color << 8) | byte();
    } else if (op == kPolyline || op == kPolygon) {
      std::size_t n = byte();
      // Undoes the long form of putCount: 0, 44, 0 gives 44 + 256 = 300.
      if (n == 0) {
        n = byte();
        n |= std::size_t(byte()) << 8;
        n += 256;
      }
      // Checks the whole point block at once, so a count too large for the remaining bytes fails
      // before any point is stored.
      need(n * 8);
      OdW2dPath p{color, op == kPolygon, {}};
      for (std::size_t i = 0; i < n; ++i) {
        px += int32();
        py += int32();
        p.xy.insert(p.xy.end(), {px, py});
      }
      paths.push_back(std::move(p));
    } else {
      throw OdError(eInvalidInput, OdString("unknown opcode " + std::to_string(op) + " in the graphics stream"));
    }
  }
  return paths;
}
