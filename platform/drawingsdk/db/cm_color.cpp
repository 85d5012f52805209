/*
 * Converts colours between their method and palette index, computes the palette once on first use,
 * and reads the packed form of a transparency.
 */
#include "platform/drawingsdk/db/cm_color.h"

#include <array>
#include <cmath>

const OdString& OdCmColor::noName() {
    // Static because colorName and bookName return references, which must outlive the call.
    static const OdString none;
    return none;
}

void OdCmColor::setNames(const OdString& name, const OdString& book) {
    if (name.isEmpty() && book.isEmpty())
        names_.reset();
    else
        names_ = std::make_unique<Names>(Names{name, book});
}

int16_t OdCmEntityColor::colorIndex() const {
    switch (method_) {
        case kByLayer: return 256;
        case kByBlock: return 0;
        case kByACI: return static_cast<int16_t>(value_);
        case kForeground: return 7;
        case kNone: return 257;
        // True colour lands here too, so 256 alone does not prove that a colour is by layer.
        default: return 256;
    }
}

void OdCmEntityColor::setColorIndex(int16_t index) {
    if (index == 256)
        method_ = kByLayer;
    else if (index == 0)
        method_ = kByBlock;
    else if (index == 257)
        method_ = kNone;
    else
        method_ = kByACI;
    // Clearing the value lets two by-layer colours compare equal whatever they held before.
    value_ = method_ == kByACI ? static_cast<uint32_t>(index) : 0;
}

uint32_t OdCmEntityColor::lookUpRGB(int index) {
    static const std::array<uint32_t, 257> palette = [] {
        std::array<uint32_t, 257> p{};
        const uint32_t fixed[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                    0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
        for (int i = 0; i < 10; ++i) p[i] = fixed[i];
        const double brightness[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
        for (int i = 10; i < 250; ++i) {
            // Ten indices share a hue, 15° apart. Index 30 has 30°: red 1, green 0.5, blue 0,
            // giving 0xFF7F00. Index 32 takes brightness 0.65 and gives 0xA55200; the odd index 31
            // is mixed half with white and gives 0xFFBF7F.
            double hue = (i / 10 - 1) * 15.0;
            double c[3];
            for (int k = 0; k < 3; ++k) {
                // Hue to a fully saturated channel value (red at 0°, green at 120°, blue at 240°).
                double h = std::fmod(hue - k * 120.0 + 360.0, 360.0);
                double d = std::min(h, 360.0 - h);
                c[k] = d <= 60 ? 1.0 : d >= 120 ? 0.0 : (120 - d) / 60;
            }
            double v = brightness[(i % 10) / 2];
            bool pale = (i % 2) == 1;
            uint32_t rgb = 0;
            for (int k = 0; k < 3; ++k) {
                double ch = (pale ? 0.5 + 0.5 * c[k] : c[k]) * v * 255.0;
                // The small addend keeps a product just under a whole number from losing one.
                rgb = (rgb << 8) | static_cast<uint32_t>(std::floor(ch + 1e-9));
            }
            p[i] = rgb;
        }
        const uint32_t grays[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
        for (int i = 0; i < 6; ++i) p[250 + i] = grays[i];
        p[256] = 0xFFFFFF;
        return p;
    }();
    return index >= 0 && index <= 256 ? palette[index] : 0xFFFFFF;
}

void OdCmTransparency::serializeIn(int32_t value) {
    int method = (value >> 24) & 0xFF;
    // The alpha bit wins over the others: 0x0200007F reads as by alpha with 127.
    if (method == 0x02 || (method & 0x02)) {
        method_ = kByAlpha;
        alpha_ = static_cast<uint8_t>(value & 0xFF);
    } else if (method == 0x01) {
        method_ = kByBlock;
    } else {
        method_ = kByLayer;
    }
}
