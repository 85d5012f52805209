#pragma once
// Internal: desktop key symbols to virtual-key codes.

namespace velmora::win32::detail {

// The virtual key of an unshifted key symbol (the key's first level), or 0 for keys without one.
int VirtualKeyOfKeySymbol(unsigned key_symbol);

}  // namespace velmora::win32::detail
