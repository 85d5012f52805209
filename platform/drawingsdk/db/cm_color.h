#pragma once
// Colours of entities and layers: by layer, by block, an index of the 256-colour palette, or true colour.

#include <cstdint>
#include <memory>

#include "platform/drawingsdk/rx/od_string.h"

class OdCmEntityColor {
public:
    enum ColorMethod : uint8_t {
        kByLayer = 0xC0,
        kByBlock = 0xC1,
        kByColor = 0xC2,
        kByACI = 0xC3,
        kForeground = 0xC5,
        kNone = 0xC8
    };
    enum ACIcolorMethod { kACIbyBlock = 0, kACIforeground = 7, kACIbyLayer = 256, kACIclear = 0 };

    OdCmEntityColor() = default;
    OdCmEntityColor(uint8_t r, uint8_t g, uint8_t b) { setRGB(r, g, b); }
    static OdCmEntityColor byACI(int16_t index) {
        OdCmEntityColor c;
        c.setColorIndex(index);
        return c;
    }

    ColorMethod colorMethod() const { return method_; }
    void setColorMethod(ColorMethod method) { method_ = method; }
    bool isByLayer() const { return method_ == kByLayer; }
    bool isByBlock() const { return method_ == kByBlock; }
    bool isByColor() const { return method_ == kByColor; }
    bool isByACI() const { return method_ == kByACI; }
    bool isNone() const { return method_ == kNone; }

    // 0 by block, 256 by layer, 1..255 palette, 257 none; the nearest index for true colour is not guessed.
    int16_t colorIndex() const;
    void setColorIndex(int16_t index);
    uint8_t red() const { return static_cast<uint8_t>(value_ >> 16); }
    uint8_t green() const { return static_cast<uint8_t>(value_ >> 8); }
    uint8_t blue() const { return static_cast<uint8_t>(value_); }
    void setRGB(uint8_t r, uint8_t g, uint8_t b) {
        method_ = kByColor;
        value_ = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
    uint32_t rgb() const { return value_ & 0xFFFFFF; }

    bool operator==(const OdCmEntityColor&) const = default;

    // The 256 palette entries as 0xRRGGBB (index 0 and 256 have no colour of their own).
    static uint32_t lookUpRGB(int index);

private:
    ColorMethod method_ = kByLayer;
    uint32_t value_ = 0;
};

// A colour with its optional colour-book name (kept apart: few colours have one, and every
// entity has a colour).
class OdCmColor : public OdCmEntityColor {
public:
    OdCmColor() = default;
    OdCmColor(const OdCmEntityColor& c) : OdCmEntityColor(c) {}
    OdCmColor(const OdCmColor& other) : OdCmEntityColor(other) { copyNames(other); }
    OdCmColor& operator=(const OdCmColor& other) {
        OdCmEntityColor::operator=(other);
        copyNames(other);
        return *this;
    }
    OdCmColor(OdCmColor&&) noexcept = default;
    OdCmColor& operator=(OdCmColor&&) noexcept = default;

    const OdString& colorName() const { return names_ ? names_->name : noName(); }
    const OdString& bookName() const { return names_ ? names_->book : noName(); }
    void setNames(const OdString& name, const OdString& book);

private:
    struct Names {
        OdString name, book;
    };
    static const OdString& noName();
    void copyNames(const OdCmColor& other) {
        if (this != &other) names_ = other.names_ ? std::make_unique<Names>(*other.names_) : nullptr;
    }
    std::unique_ptr<Names> names_;
};

class OdCmTransparency {
public:
    enum Method : uint8_t { kByLayer = 0, kByBlock = 1, kByAlpha = 2 };
    OdCmTransparency() = default;
    explicit OdCmTransparency(uint8_t alpha) : method_(kByAlpha), alpha_(alpha) {}
    Method method() const { return method_; }
    uint8_t alpha() const { return alpha_; }
    bool isByLayer() const { return method_ == kByLayer; }
    // The DXF (group 440) form: method in the top byte, alpha in the low byte.
    int32_t serializeOut() const {
        return (int32_t(method_ == kByAlpha ? 0x02 : method_ == kByBlock ? 0x01 : 0) << 24) | alpha_;
    }
    void serializeIn(int32_t value);
    bool operator==(const OdCmTransparency&) const = default;

private:
    Method method_ = kByLayer;
    uint8_t alpha_ = 255;
};
