#pragma once
// A converter of drawings holding Tangent architecture objects into the T3 form. The owner
// makes one per conversion, calls Init, then Convert, and destroys it through this interface.

#include <cstdint>
#include <functional>
#include <string>

class ITangent2T3 {
public:
    // Receives the percentage (0 to 100) of the converter's work; false asks it to stop.
    using Progress = std::function<bool(int)>;

    virtual int32_t Init(const Progress& progress) = 0;
    // 0 when the converted drawing was written to `target`.
    virtual int32_t Convert(const std::wstring& source, const std::wstring& target) = 0;
    virtual ~ITangent2T3() = default;
};
