#pragma once
// The classes section: the custom classes whose objects carry type numbers of 500 and up.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/dwg_file.h"

namespace dwgio {

class TextDecoder;

struct DwgClass {
    std::uint16_t number = 0;
    std::uint16_t proxyFlags = 0;
    std::wstring appName;
    std::wstring cppName;
    std::wstring dxfName;
    bool wasZombie = false;
    bool isEntity = false;  // item class id 0x1F2
    std::uint32_t instanceCount = 0;
};

class DwgClasses {
public:
    void Read(const DwgFile& file, const TextDecoder* decoder);
    // The class of a type number >= 500, or nullptr.
    const DwgClass* Find(std::uint16_t type) const;
    const std::vector<DwgClass>& all() const { return classes_; }

private:
    std::vector<DwgClass> classes_;
};

}  // namespace dwgio
