/*
 * Decodes the classes section into a list in file order and finds a class by its type number. Read
 * empties the list first, so each call replaces the classes of the last one and leaves pointers
 * from Find dangling. From R2007 on the text comes from a separate string stream that advances in
 * step with the numbers and flags; earlier versions mix both in one stream.
 */
#include "platform/drawingsdk/io/dwg/sections/dwg_classes.h"

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/container/string_stream.h"

namespace dwgio {

void DwgClasses::Read(const DwgFile& file, const TextDecoder* decoder) {
    classes_.clear();
    DwgBitReader r(file.classes.data, file.classes.size, file.version);
    r.setTextDecoder(decoder);
    DwgBitReader strings = r;
    std::size_t endBit = r.end();
    if (file.version >= DwgVersion::R2007) {
        const std::size_t bitSize = static_cast<std::uint32_t>(r.RL());
        endBit = bitSize;
        if (endBit > r.end()) Fail("the classes section is damaged");
        strings = SplitStringStream(r, endBit);
        endBit = r.end();
    }
    // Before R2004 no highest number is stored, and 0xFFFF lets every lower class number pass.
    std::uint16_t maxNumber = 0xFFFF;
    if (file.version >= DwgVersion::R2004) {
        maxNumber = static_cast<std::uint16_t>(r.BS());
        r.RC();
        r.RC();
        r.B();
    }
    DwgBitReader& text = file.version >= DwgVersion::R2007 ? strings : r;
    // Each class takes at least a few dozen bits; stop where too few remain for another.
    while (r.position() + 18 < endBit) {
        DwgClass c;
        c.number = static_cast<std::uint16_t>(r.BS());
        c.proxyFlags = static_cast<std::uint16_t>(r.BS());
        c.appName = text.TV();
        c.cppName = text.TV();
        c.dxfName = text.TV();
        c.wasZombie = r.B();
        c.isEntity = static_cast<std::uint16_t>(r.BS()) == 0x1F2;
        if (file.version >= DwgVersion::R2004) {
            c.instanceCount = static_cast<std::uint32_t>(r.BL());
            r.BL();
            r.BL();
            r.BL();
            r.BL();
        }
        // Type numbers start at 500, so a lower one means misread data; the list can grow to 65536
        // entries at most.
        if (c.number < 500 || classes_.size() > 65535) Fail("the classes section is damaged");
        classes_.push_back(std::move(c));
        if (classes_.back().number >= maxNumber) break;
    }
}

const DwgClass* DwgClasses::Find(std::uint16_t type) const {
    if (type < 500) return nullptr;
    const std::size_t index = type - 500;
    // When the numbers run from 500 without gaps, type 503 sits at index 3; the scan below covers
    // gaps and any other order.
    if (index < classes_.size() && classes_[index].number == type) return &classes_[index];
    for (const auto& c : classes_) {
        if (c.number == type) return &c;
    }
    return nullptr;
}

}  // namespace dwgio
