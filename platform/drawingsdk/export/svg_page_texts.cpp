#include "platform/drawingsdk/export/svg_page_texts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/drawingsdk/rx/utf8.h"

namespace {

// How far ahead of the last match a group's run is looked for (cairo may skip whole runs).
constexpr std::size_t kSearchWindow = 64;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string_view glyphReference(pugi::xml_node use) {
    std::string_view href = use.attribute("xlink:href").value();
    return startsWith(href, "#glyph") ? href.substr(1) : std::string_view();
}

struct GlyphGroup {
    pugi::xml_node group;
    std::vector<OdTextPoint> positions;
};

// Groups whose children are all glyph references, in document order; definitions are no content.
void collectGroups(pugi::xml_node node, std::vector<GlyphGroup>& out) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        if (name == "defs") continue;
        if (name == "g" && child.first_child()) {
            GlyphGroup group{child, {}};
            bool onlyGlyphs = true;
            for (pugi::xml_node use = child.first_child(); use && onlyGlyphs; use = use.next_sibling()) {
                if (use.type() != pugi::node_element) continue;
                onlyGlyphs = std::string_view(use.name()) == "use" && !glyphReference(use).empty();
                group.positions.push_back({use.attribute("x").as_double(), use.attribute("y").as_double()});
            }
            if (onlyGlyphs && !group.positions.empty()) {
                out.push_back(std::move(group));
                continue;
            }
        }
        collectGroups(child, out);
    }
}

bool matches(const GlyphGroup& group, const OdGsGlyphRun& run) {
    if (group.positions.size() != run.origins.size()) return false;
    for (std::size_t i = 0; i < run.origins.size(); ++i) {
        const OdTextPoint& a = group.positions[i];
        const OdTextPoint& b = run.origins[i];
        const double tolerance = 0.01 + 1e-6 * (std::abs(b.x) + std::abs(b.y));
        if (!(std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance)) return false;
    }
    return true;
}

std::string number(double v) {
    if (std::abs(v) < 5e-7) v = 0;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    std::string s = buffer;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// Characters XML 1.0 cannot carry become the replacement character; a glyph was drawn for each.
char32_t xmlCharacter(char32_t ch) {
    const bool allowed = ch == 0x9 || ch == 0xA || ch == 0xD || (ch >= 0x20 && ch <= 0xD7FF) ||
                         (ch >= 0xE000 && ch <= 0xFFFD) || (ch >= 0x10000 && ch <= 0x10FFFF);
    return allowed ? ch : U'\uFFFD';
}

std::string familyList(const OdFontFaceInfo& face) {
    std::string family;
    for (char c : face.family)
        if (c != '\'' && c != '"' && c != '\\' && c != ';') family += c;
    return family.empty() ? std::string("sans-serif") : "'" + family + "', sans-serif";
}

void replaceWithText(const GlyphGroup& group, const OdGsGlyphRun& run) {
    // Local text space: y down as SVG text wants it, one unit a device pixel along the glyph
    // frame; the frame's rotation, width factor, obliquing and mirroring go into the transform.
    const OdAffine2d& f = run.frame;
    const double k = f.scale();
    if (!(k > 0) || !std::isfinite(k)) return;
    const OdAffine2d local{f.a / k, f.b / k, -f.c / k, -f.d / k, run.origins[0].x, run.origins[0].y};
    const OdAffine2d toLocal = local.inverse();

    // one line of text per baseline: viewers that take only the first of several positions
    // still start each line in its place
    struct Line {
        std::string content, xs;
        double y = 0;
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i < run.characters.size(); ++i) {
        const char32_t ch = xmlCharacter(run.characters[i]);
        const OdTextPoint p = toLocal.apply(run.origins[i]);
        if (lines.empty() || std::abs(p.y - lines.back().y) > 1e-3) lines.push_back({{}, {}, p.y});
        Line& line = lines.back();
        odAppendUtf8(line.content, ch);
        // positions count UTF-16 units: a character beyond the basic plane takes two
        for (int unit = 0; unit < (ch > 0xFFFF ? 2 : 1); ++unit) line.xs += (line.xs.empty() ? "" : " ") + number(p.x);
    }
    pugi::xml_node parent = group.group.parent();
    pugi::xml_node text = parent.insert_child_before("text", group.group);
    text.append_attribute("transform") = ("matrix(" + number(local.a) + " " + number(local.b) + " " + number(local.c) +
                                          " " + number(local.d) + " " + number(local.e) + " " + number(local.f) + ")")
                                             .c_str();
    text.append_attribute("font-family") = familyList(*run.face).c_str();
    text.append_attribute("font-size") = number(run.face->emSize * k).c_str();
    if (run.face->bold) text.append_attribute("font-weight") = "bold";
    if (run.face->italic) text.append_attribute("font-style") = "italic";
    if (pugi::xml_attribute style = group.group.attribute("style")) text.append_attribute("style") = style.value();
    bool spaced = false;
    for (const Line& line : lines) {
        pugi::xml_node holder = lines.size() == 1 ? text : text.append_child("tspan");
        holder.append_attribute("x") = line.xs.c_str();
        holder.append_attribute("y") = number(line.y).c_str();
        holder.append_child(pugi::node_pcdata).set_value(line.content.c_str());
        // leading, trailing and repeated spaces are part of the text, and each has its position
        spaced = spaced || line.content.front() == ' ' || line.content.back() == ' ' ||
                 line.content.find("  ") != std::string::npos;
    }
    if (spaced) text.append_attribute("xml:space") = "preserve";
    parent.remove_child(group.group);
}

void collectReferences(pugi::xml_node node, std::set<std::string, std::less<>>& used) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) == "use")
            if (std::string_view id = glyphReference(child); !id.empty()) used.emplace(id);
        collectReferences(child, used);
    }
}

void dropUnusedGlyphs(pugi::xml_node root) {
    std::set<std::string, std::less<>> used;
    collectReferences(root, used);
    for (pugi::xml_node defs = root.child("defs"); defs;) {
        pugi::xml_node nextDefs = defs.next_sibling("defs");
        for (pugi::xml_node holder = defs.first_child(); holder;) {
            pugi::xml_node nextHolder = holder.next_sibling();
            if (std::string_view(holder.name()) == "g") {
                for (pugi::xml_node symbol = holder.child("symbol"); symbol;) {
                    pugi::xml_node nextSymbol = symbol.next_sibling("symbol");
                    const std::string_view id = symbol.attribute("id").value();
                    if (startsWith(id, "glyph") && !used.count(id)) holder.remove_child(symbol);
                    symbol = nextSymbol;
                }
                if (!holder.first_child()) defs.remove_child(holder);
            }
            holder = nextHolder;
        }
        if (!defs.first_child()) root.remove_child(defs);
        defs = nextDefs;
    }
}

}  // namespace

void odSvgRestoreTexts(pugi::xml_node root, const std::vector<OdGsGlyphRun>& runs) {
    if (runs.empty()) return;
    std::vector<GlyphGroup> groups;
    collectGroups(root, groups);
    std::size_t next = 0;
    for (const GlyphGroup& group : groups) {
        for (std::size_t k = next; k < runs.size() && k < next + kSearchWindow; ++k) {
            if (!matches(group, runs[k])) continue;
            replaceWithText(group, runs[k]);
            next = k + 1;
            break;
        }
    }
    dropUnusedGlyphs(root);
}
