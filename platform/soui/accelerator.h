#pragma once
// Keyboard shortcuts of a host window: "ctrl+alt+shift+KEY" (any order and case; keys are
// letters, digits, F1–F24 and names such as "esc", "enter", "space", "del", "left").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/base_types.h"

namespace SOUI {

class SAccelerator {
public:
    static constexpr WORD kCtrl = 0x1;
    static constexpr WORD kAlt = 0x2;
    static constexpr WORD kShift = 0x4;

    SAccelerator() = default;
    SAccelerator(WORD key, WORD modifiers) : key_(key), modifiers_(modifiers) {}
    // Nothing for text that names no key or an unknown modifier.
    static std::optional<SAccelerator> Parse(std::wstring_view text);
    // The key with the modifier keys held now.
    static SAccelerator FromKeyboard(WORD key);

    WORD GetKey() const { return key_; }
    WORD GetModifiers() const { return modifiers_; }
    std::wstring ToString() const;
    bool operator==(const SAccelerator&) const = default;

private:
    WORD key_ = 0;
    WORD modifiers_ = 0;
};

class IAcceleratorTarget {
public:
    virtual ~IAcceleratorTarget() = default;
    // True when the target used the shortcut.
    virtual bool OnAcceleratorPressed(const SAccelerator& accelerator) = 0;
};

class SAcceleratorMgr {
public:
    void Register(const SAccelerator& accelerator, IAcceleratorTarget* target);
    void Unregister(const SAccelerator& accelerator, IAcceleratorTarget* target);
    void UnregisterAll(IAcceleratorTarget* target);
    // Targets registered later are asked first; true when one used it.
    bool Process(const SAccelerator& accelerator);

private:
    struct Entry {
        SAccelerator accelerator;
        IAcceleratorTarget* target;
    };
    std::vector<Entry> entries_;
};

}  // namespace SOUI
