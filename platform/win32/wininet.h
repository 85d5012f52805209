#pragma once
// The connected-state query of the internet library: connected when the system has a default
// route on an interface that is up (from /proc/net/route; nothing is sent).

#include "platform/win32/kernel_types.h"

constexpr DWORD INTERNET_CONNECTION_MODEM = 0x01;
constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;
constexpr DWORD INTERNET_CONNECTION_OFFLINE = 0x20;

BOOL InternetGetConnectedState(LPDWORD flags, DWORD reserved);
