/*
 * Turns a GDK key symbol into a Win32 virtual-key code, first by arithmetic on the contiguous runs
 * of symbols, then through a fixed table for the rest.
 */
#include "platform/win32/display/key_codes.h"

#include <gdk/gdkkeysyms.h>

#include <unordered_map>

#include "platform/win32/window_constants.h"

namespace velmora::win32::detail {

int VirtualKeyOfKeySymbol(unsigned key_symbol) {
    // Both letter cases give the capital's code, since a letter's virtual key is its uppercase
    // ASCII value: GDK_KEY_c is 2 past GDK_KEY_a, so the result is 'A' + 2, 'C'.
    if (key_symbol >= GDK_KEY_a && key_symbol <= GDK_KEY_z) return static_cast<int>(key_symbol - GDK_KEY_a) + 'A';
    if (key_symbol >= GDK_KEY_A && key_symbol <= GDK_KEY_Z) return static_cast<int>(key_symbol - GDK_KEY_A) + 'A';
    if (key_symbol >= GDK_KEY_0 && key_symbol <= GDK_KEY_9) return static_cast<int>(key_symbol - GDK_KEY_0) + '0';
    if (key_symbol >= GDK_KEY_KP_0 && key_symbol <= GDK_KEY_KP_9) {
        // Keypad digits stay distinct from the top row: keypad 5 gives VK_NUMPAD0 + 5, not '5'.
        return static_cast<int>(key_symbol - GDK_KEY_KP_0) + VK_NUMPAD0;
    }
    if (key_symbol >= GDK_KEY_F1 && key_symbol <= GDK_KEY_F24) return static_cast<int>(key_symbol - GDK_KEY_F1) + VK_F1;
    // Built once, on the first call. Several symbols may share a code: left and right Shift,
    // Control and Alt lose their side here, while the two Super keys keep theirs. Shifted symbols
    // such as GDK_KEY_plus have no entry and give 0.
    static const std::unordered_map<unsigned, int> kKeys = {
        {GDK_KEY_BackSpace, VK_BACK},
        {GDK_KEY_Tab, VK_TAB},
        {GDK_KEY_ISO_Left_Tab, VK_TAB},
        {GDK_KEY_Return, VK_RETURN},
        {GDK_KEY_KP_Enter, VK_RETURN},
        {GDK_KEY_Shift_L, VK_SHIFT},
        {GDK_KEY_Shift_R, VK_SHIFT},
        {GDK_KEY_Control_L, VK_CONTROL},
        {GDK_KEY_Control_R, VK_CONTROL},
        {GDK_KEY_Alt_L, VK_MENU},
        {GDK_KEY_Alt_R, VK_MENU},
        {GDK_KEY_Meta_L, VK_MENU},
        {GDK_KEY_Pause, VK_PAUSE},
        {GDK_KEY_Caps_Lock, VK_CAPITAL},
        {GDK_KEY_Escape, VK_ESCAPE},
        {GDK_KEY_space, VK_SPACE},
        {GDK_KEY_Page_Up, VK_PRIOR},
        {GDK_KEY_Page_Down, VK_NEXT},
        {GDK_KEY_End, VK_END},
        {GDK_KEY_Home, VK_HOME},
        {GDK_KEY_Left, VK_LEFT},
        {GDK_KEY_Up, VK_UP},
        {GDK_KEY_Right, VK_RIGHT},
        {GDK_KEY_Down, VK_DOWN},
        {GDK_KEY_Insert, VK_INSERT},
        {GDK_KEY_Delete, VK_DELETE},
        {GDK_KEY_Super_L, VK_LWIN},
        {GDK_KEY_Super_R, VK_RWIN},
        {GDK_KEY_KP_Multiply, VK_MULTIPLY},
        {GDK_KEY_KP_Add, VK_ADD},
        {GDK_KEY_KP_Subtract, VK_SUBTRACT},
        {GDK_KEY_KP_Decimal, VK_DECIMAL},
        {GDK_KEY_KP_Divide, VK_DIVIDE},
        {GDK_KEY_semicolon, VK_OEM_1},
        {GDK_KEY_equal, VK_OEM_PLUS},
        {GDK_KEY_comma, VK_OEM_COMMA},
        {GDK_KEY_minus, VK_OEM_MINUS},
        {GDK_KEY_period, VK_OEM_PERIOD},
        {GDK_KEY_slash, VK_OEM_2},
    };
    // find leaves the shared table unchanged, where operator[] would add an entry for each unknown
    // symbol.
    auto it = kKeys.find(key_symbol);
    return it == kKeys.end() ? 0 : it->second;
}

}  // namespace velmora::win32::detail
