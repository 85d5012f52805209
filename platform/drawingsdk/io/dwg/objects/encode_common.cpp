#include <algorithm>
#include <cstring>
#include <cwctype>

#include "platform/drawingsdk/db/cm_color.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/lineweights.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"
#include "platform/drawingsdk/rx/od_string.h"

namespace dwgio {
namespace {

std::wstring Upper(std::wstring_view name) {
    std::wstring out(name);
    for (auto& c : out) c = static_cast<wchar_t>(std::towupper(c));
    return out;
}

void Le64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// The palette entry nearest to a true colour, for files that store only an index.
std::int16_t NearestIndex(std::uint32_t rgb) {
    auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    std::int16_t best = 7;
    int bestDistance = 1 << 30;
    for (int i = 1; i < 256; ++i) {
        const std::uint32_t p = OdCmEntityColor::lookUpRGB(i);
        int distance = 0;
        for (int shift : {16, 8, 0})
            distance += (channel(p, shift) - channel(rgb, shift)) * (channel(p, shift) - channel(rgb, shift));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::int16_t>(i);
        }
    }
    return best;
}

}  // namespace

std::uint64_t EncodeContext::Symbol(SymbolKind kind, std::wstring_view name) const {
    const auto& map = symbols[static_cast<int>(kind)];
    auto it = map.find(Upper(name));
    return it == map.end() ? 0 : it->second;
}

void EncodeContext::AddSymbol(SymbolKind kind, const std::wstring& name, std::uint64_t handle) {
    symbols[static_cast<int>(kind)].emplace(Upper(name), handle);
}

DwgColor ColorOfWord(std::uint32_t word) {
    DwgColor c;
    c.hasRgb = true;
    c.rgb = word;
    switch (word >> 24) {
        case 0xC1: c.index = 0; break;
        case 0xC2: c.index = NearestIndex(word & 0xFFFFFF); break;
        case 0xC3: c.index = static_cast<std::int16_t>(word & 0xFF); break;
        default: c.index = 256; break;
    }
    return c;
}

std::uint16_t EncodeContext::ClassNumber(const wchar_t* dxfName) const {
    auto it = classNumbers.find(dxfName);
    return it == classNumbers.end() ? 0 : it->second;
}

Encoding::Encoding(const EncodeContext& context, const OdDbObject& o, const ObjectGroups& groups)
    : ctx(context), object(o), g(groups.all()), s(context.version, context.text) {
    handle = o.getDbHandle().value();
    owner = o.ownerId().getHandle().value();
    for (const OdDbObjectId& r : o.getPersistentReactors()) {
        if (!r.isNull() && context.Holds(r.getHandle().value())) reactors_.push_back(r.getHandle().value());
    }
    if (context.Holds(o.extensionDictionary().getHandle().value()))
        xdictionary_ = o.extensionDictionary().getHandle().value();
}

// Extended data: per application its size, its name's handle and the items in their binary form.
void Encoding::ExtendedData() {
    DwgBitWriter& w = d();
    std::string items;
    std::uint64_t app = 0;
    auto flush = [&] {
        if (app != 0 && !items.empty() && items.size() < 0x8000) {
            w.BS(static_cast<std::int16_t>(items.size()));
            w.H(5, app);
            w.rawBytes(items.data(), items.size());
        }
        items.clear();
    };
    for (const CapturedGroup& grp : g) {
        if (grp.code < 1000) continue;
        if (grp.code == 1001) {
            flush();
            app = ctx.Symbol(SymbolKind::Appid, odUtf8ToWide(grp.text));
            continue;
        }
        switch (grp.code) {
            case 1000: {
                items.push_back(0);
                const std::wstring text = odUtf8ToWide(grp.text);
                if (atLeast(DwgVersion::R2007)) {
                    const std::size_t n = std::min<std::size_t>(text.size(), 0x7FFF);
                    items.push_back(static_cast<char>(n));
                    items.push_back(static_cast<char>(n >> 8));
                    for (std::size_t i = 0; i < n; ++i) {
                        items.push_back(static_cast<char>(text[i]));
                        items.push_back(static_cast<char>(static_cast<std::uint32_t>(text[i]) >> 8));
                    }
                } else {
                    std::string bytes;
                    if (ctx.text)
                        bytes = ctx.text->Encode(text);
                    else
                        for (wchar_t c : text) bytes.push_back(c < 0x100 ? static_cast<char>(c) : '?');
                    if (bytes.size() > 255) bytes.resize(255);
                    items.push_back(static_cast<char>(bytes.size()));
                    items.push_back(30);  // the code page word: ANSI 1252
                    items.push_back(0);
                    items += bytes;
                }
                break;
            }
            case 1002:
                items.push_back(2);
                items.push_back(grp.text == "}" ? 1 : 0);
                break;
            case 1003:
                items.push_back(3);
                Le64(items, ctx.Symbol(SymbolKind::Layer, odUtf8ToWide(grp.text)));
                break;
            case 1004: {
                const std::size_t n = std::min<std::size_t>(grp.text.size(), 255);
                items.push_back(4);
                items.push_back(static_cast<char>(n));
                items.append(grp.text, 0, n);
                break;
            }
            case 1005:
                items.push_back(5);
                Le64(items, ParseHandle(grp.text));
                break;
            case 1010:
            case 1011:
            case 1012:
            case 1013: {
                items.push_back(static_cast<char>(grp.code - 1000));
                std::uint64_t raw;
                const CapturedGroup* y = &grp + 1;
                const CapturedGroup* z = &grp + 2;
                const double c[3] = {grp.real, y < g.end() && y->code == grp.code + 10 ? y->real : 0,
                                     z < g.end() && z->code == grp.code + 20 ? z->real : 0};
                for (double v : c) {
                    std::memcpy(&raw, &v, 8);
                    Le64(items, raw);
                }
                break;
            }
            case 1040:
            case 1041:
            case 1042: {
                items.push_back(static_cast<char>(grp.code - 1000));
                std::uint64_t raw;
                std::memcpy(&raw, &grp.real, 8);
                Le64(items, raw);
                break;
            }
            case 1070:
                items.push_back(70);
                items.push_back(static_cast<char>(grp.integer));
                items.push_back(static_cast<char>(grp.integer >> 8));
                break;
            case 1071:
                items.push_back(71);
                for (int i = 0; i < 4; ++i) items.push_back(static_cast<char>(grp.integer >> (8 * i)));
                break;
            default: break;  // the y and z of points, taken with their x
        }
    }
    flush();
    w.BS(0);
}

void Encoding::ObjectHeader() {
    ExtendedData();
    DwgBitWriter& w = d();
    w.BL(static_cast<std::int32_t>(reactors_.size()));
    if (atLeast(DwgVersion::R2004)) w.B(xdictionary_ == 0);
    if (atLeast(DwgVersion::R2013)) w.B(ctx.dataStoreHandles.count(handle) != 0);
    H(4, owner);
    for (std::uint64_t r : reactors_) H(4, r);
    if (xdictionary_ != 0 || !atLeast(DwgVersion::R2004)) H(3, xdictionary_);
}

void Encoding::EntityHeader() {
    ExtendedData();
    DwgBitWriter& w = d();
    const GroupView e = g.Subclass("AcDbEntity");
    // Only proxies and entities listed among the objects bring graphics along (the latter in their
    // entity groups); the CAD program makes them for other kinds itself.
    ProxyData proxy;
    std::string why;
    const GroupView proxyGroups =
        g.Subclass(object.isKindOf(OdDbProxyObject::desc()) ? "AcDbEntity" : "AcDbProxyEntity");
    const bool graphics = !proxyGroups.empty() && ProxyDataOf(proxyGroups, proxy, why) && !proxy.graphics.empty();
    w.B(graphics);
    if (graphics) {
        if (atLeast(DwgVersion::R2010))
            w.BLL(proxy.graphics.size());
        else
            w.RL(static_cast<std::int32_t>(proxy.graphics.size()));
        w.rawBytes(proxy.graphics.data(), proxy.graphics.size());
    }
    w.BB(place.mode);
    w.BL(static_cast<std::int32_t>(reactors_.size()));
    if (atLeast(DwgVersion::R2004)) w.B(xdictionary_ == 0);
    if (atLeast(DwgVersion::R2013)) w.B(ctx.dataStoreHandles.count(handle) != 0);
    const bool noLinks = place.previous == handle - 1 && place.next == handle + 1;
    if (!atLeast(DwgVersion::R2004)) w.B(noLinks);

    DwgColor color;
    color.index = static_cast<std::int16_t>(e.Int(Field<OdDbEntity, "color">));
    const int trueColor = Field<OdDbEntity, "true_color">.code, transparency = Field<OdDbEntity, "transparency">.code;
    if (e.Has(trueColor) && atLeast(DwgVersion::R2004)) {
        color.hasRgb = true;
        color.rgb = ColorWord(color.index, true, static_cast<std::uint32_t>(e.Int(trueColor)));
    }
    if (e.Has(transparency) && atLeast(DwgVersion::R2004)) {
        color.hasTransparency = true;
        color.transparency = static_cast<std::uint32_t>(e.Int(transparency));
    }
    w.ENC(color);
    w.BD(e.Real(Field<OdDbEntity, "linetype_scale">));

    std::uint8_t linetypeFlags = 0;
    std::uint64_t linetype = 0;
    if (e.Has(Field<OdDbEntity, "linetype">.code)) {
        const std::wstring name = e.Text(Field<OdDbEntity, "linetype">);
        const std::uint64_t h = ctx.Symbol(SymbolKind::Linetype, name);
        if (h == ctx.byBlock && h != 0)
            linetypeFlags = 1;
        else if (h == ctx.continuous && h != 0)
            linetypeFlags = 2;
        else if (h != 0 && h != ctx.byLayer) {
            linetypeFlags = 3;
            linetype = h;
        }
    }
    const std::uint64_t plotStyle = e.Handle(Field<OdDbEntity, "plotstyle">);
    const std::uint64_t material = e.Handle(Field<OdDbEntity, "material">);
    w.BB(linetypeFlags);
    w.BB(plotStyle ? 3 : 0);
    if (atLeast(DwgVersion::R2007)) {
        w.BB(material ? 3 : 0);
        w.RC(0);  // shadows cast and received
    }
    if (atLeast(DwgVersion::R2010)) {
        w.B(false);
        w.B(false);
        w.B(false);
    }
    w.BS(static_cast<std::int16_t>(e.Int(Field<OdDbEntity, "invisible">) & 1));
    w.RC(LineweightIndex(static_cast<int>(e.Int(Field<OdDbEntity, "lineweight">))));

    if (place.mode == 0) H(4, owner);
    for (std::uint64_t r : reactors_) H(4, r);
    if (xdictionary_ != 0 || !atLeast(DwgVersion::R2004)) H(3, xdictionary_);
    if (!atLeast(DwgVersion::R2004) && !noLinks) {
        H(4, place.previous);
        H(4, place.next);
    }
    std::uint64_t layer = ctx.Symbol(SymbolKind::Layer, e.Text(Field<OdDbEntity, "layer">.code, L"0"));
    if (layer == 0) layer = ctx.Symbol(SymbolKind::Layer, L"0");
    H(5, layer);
    if (linetypeFlags == 3) H(5, linetype);
    if (atLeast(DwgVersion::R2007) && material) H(5, material);
    if (plotStyle) H(5, plotStyle);
}

}  // namespace dwgio
