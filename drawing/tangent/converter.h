#pragma once
// Converters of drawings with Tangent objects into the T3 form, and the factory through which
// the full open gets one.

#include <cstdint>
#include <functional>
#include <string>

using ProgressFunction = std::function<bool(int)>;

class ITangent2T3 {
public:
    virtual ~ITangent2T3() = default;
    // The progress function gets percentages and answers false to ask the converter to stop.
    // 0 when the converter is ready, -1 when it is not (its conversion will then fail).
    virtual int32_t Init(ProgressFunction progress) = 0;
    // 0 when the converted drawing was written to target.
    virtual int Convert(const std::wstring& source, const std::wstring& target) = 0;
};

// Makes a new converter, which the caller then owns.
using TangentConverterFactory = std::function<ITangent2T3*()>;
