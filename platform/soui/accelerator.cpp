/*
 * Turns shortcut text into a key code with modifier bits and back, and hands pressed shortcuts to
 * the targets registered for them. Parse and FromKeyboard build the same kind of value, one from
 * text and one from the keyboard's state, so Process can match them by plain equality: key and
 * modifiers must both agree exactly. The manager keeps plain pointers, so a target has to be
 * unregistered before it goes away.
 */
#include "platform/soui/accelerator.h"

#include <algorithm>
#include <array>
#include <cwctype>

#include "platform/soui/attribute_text.h"
#include "platform/win32/input.h"

namespace SOUI {

namespace {

struct NamedKey {
    const wchar_t* name;
    WORD key;
};

// Several names may share a code. KeyName takes the first match, so "esc", "enter", "del" and
// "ins" are the names written back; a new alias belongs after the preferred name.
constexpr std::array kNamedKeys{
    NamedKey{L"esc", VK_ESCAPE},     NamedKey{L"escape", VK_ESCAPE}, NamedKey{L"enter", VK_RETURN},
    NamedKey{L"return", VK_RETURN},  NamedKey{L"tab", VK_TAB},       NamedKey{L"space", VK_SPACE},
    NamedKey{L"backspace", VK_BACK}, NamedKey{L"del", VK_DELETE},    NamedKey{L"delete", VK_DELETE},
    NamedKey{L"ins", 0x2D},          NamedKey{L"insert", 0x2D},      NamedKey{L"home", VK_HOME},
    NamedKey{L"end", 0x23},          NamedKey{L"pageup", 0x21},      NamedKey{L"pagedown", 0x22},
    NamedKey{L"left", VK_LEFT},      NamedKey{L"up", 0x26},          NamedKey{L"right", 0x27},
    NamedKey{L"down", 0x28},
};

// Letters and digits have their upper-case character as key code, so "a" gives 'A'. "f5" gives
// VK_F1 + 4, while "f25" is out of range, is not in the table either, and gives nothing.
std::optional<WORD> KeyByName(std::wstring_view name) {
    if (name.size() == 1) {
        const auto c = static_cast<wchar_t>(std::towupper(name[0]));
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return static_cast<WORD>(c);
    }
    if (name.size() >= 2 && (name[0] == L'f' || name[0] == L'F')) {
        const auto n = ParseInteger(name.substr(1));
        if (n && *n >= 1 && *n <= 24) return static_cast<WORD>(VK_F1 + *n - 1);
    }
    for (const auto& k : kNamedKeys) {
        if (EqualsNoCase(name, k.name)) return k.key;
    }
    return std::nullopt;
}

std::wstring KeyName(WORD key) {
    if ((key >= L'A' && key <= L'Z') || (key >= L'0' && key <= L'9')) return std::wstring(1, static_cast<wchar_t>(key));
    if (key >= VK_F1 && key < VK_F1 + 24) return L"F" + std::to_wstring(key - VK_F1 + 1);
    for (const auto& k : kNamedKeys) {
        if (k.key == key) return k.name;
    }
    // A code without a name is shown as its decimal number, such as 186, which KeyByName does not
    // read back.
    return std::to_wstring(key);
}

}  // namespace

std::optional<SAccelerator> SAccelerator::Parse(std::wstring_view text) {
    const auto parts = SplitList(text, L'+');
    WORD modifiers = 0;
    // All parts but the last must be modifiers. A repeated one sets the same bit again, and "ctrl"
    // alone fails below because it names no key.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (EqualsNoCase(parts[i], L"ctrl"))
            modifiers |= kCtrl;
        else if (EqualsNoCase(parts[i], L"alt"))
            modifiers |= kAlt;
        else if (EqualsNoCase(parts[i], L"shift"))
            modifiers |= kShift;
        else
            return std::nullopt;
    }
    const auto key = KeyByName(parts.back());
    if (!key) return std::nullopt;
    return SAccelerator(*key, modifiers);
}

SAccelerator SAccelerator::FromKeyboard(WORD key) {
    WORD modifiers = 0;
    // A negative state means the key is down; the low bit, which only tells a toggle, does not
    // count.
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= kCtrl;
    if (GetKeyState(VK_MENU) < 0) modifiers |= kAlt;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= kShift;
    return SAccelerator(key, modifiers);
}

std::wstring SAccelerator::ToString() const {
    // The order is fixed, so "Shift+CTRL+a" is written back as "ctrl+shift+A".
    std::wstring text;
    if (modifiers_ & kCtrl) text += L"ctrl+";
    if (modifiers_ & kAlt) text += L"alt+";
    if (modifiers_ & kShift) text += L"shift+";
    return text + KeyName(key_);
}

void SAcceleratorMgr::Register(const SAccelerator& accelerator, IAcceleratorTarget* target) {
    // Duplicates are kept: a pair registered twice can be asked twice, and one Unregister removes
    // both.
    entries_.push_back({accelerator, target});
}

void SAcceleratorMgr::Unregister(const SAccelerator& accelerator, IAcceleratorTarget* target) {
    std::erase_if(entries_, [&](const Entry& e) { return e.accelerator == accelerator && e.target == target; });
}

void SAcceleratorMgr::UnregisterAll(IAcceleratorTarget* target) {
    std::erase_if(entries_, [&](const Entry& e) { return e.target == target; });
}

bool SAcceleratorMgr::Process(const SAccelerator& accelerator) {
    // A copy is walked, so a target may register or unregister shortcuts while it handles one. The
    // copy still names targets removed meanwhile, so they must stay alive until this returns.
    const auto entries = entries_;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->accelerator == accelerator && it->target->OnAcceleratorPressed(accelerator)) return true;
    }
    return false;
}

}  // namespace SOUI
