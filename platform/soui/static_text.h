#pragma once
// SStatic ("text"): a label: its text in the element's font, colour and alignment.

#include "platform/soui/window.h"

namespace SOUI {

class SStatic : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"text";

    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
};

}  // namespace SOUI
