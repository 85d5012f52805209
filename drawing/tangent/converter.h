#pragma once
// Converters of drawings with Tangent objects into the T3 form, and the factory through which
// the full open gets one.

#include <functional>
#include <string>

using ProgressFunction = std::function<bool(int)>;

class ITangent2T3 {
public:
    virtual ~ITangent2T3() = default;
    // The progress function gets percentages and answers false to ask the converter to stop.
    virtual void Init(ProgressFunction progress) = 0;
    // 0 when the converted drawing was written to target.
    virtual int Convert(const std::wstring& source, const std::wstring& target) = 0;
};

// Makes a new converter, which the caller then owns.
using TangentConverterFactory = std::function<ITangent2T3*()>;
