#pragma once
// The host's message table: the texts of the drawing kernel's result codes, which every
// OdError description and so every kernel error shown to the user comes from.

#include "platform/drawingsdk/rx/od_string.h"

constexpr unsigned kSdkMessageCount = 937;

// The table text of a code; codes of the kernel's own range keep the kernel's texts; any other
// code at or beyond the table's end gives "Unknown message (code: N)".
OdString SdkMessageText(unsigned code);
