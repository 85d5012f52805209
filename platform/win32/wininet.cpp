#include "platform/win32/wininet.h"

#include <fstream>
#include <sstream>
#include <string>

BOOL InternetGetConnectedState(LPDWORD flags, DWORD) {
    // Columns: interface, destination, gateway, flags (hex); RTF_UP is 0x1.
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);
    bool connected = false;
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, route_flags;
        if (!(fields >> name >> destination >> gateway >> route_flags)) continue;
        if (name != "lo" && destination == "00000000" && (std::stoul(route_flags, nullptr, 16) & 0x1)) connected = true;
    }
    if (flags) *flags = connected ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE;
    return connected ? TRUE : FALSE;
}
