#pragma once
// Writing a file that may replace a good one: the bytes go through the host's file streams
// into a temporary file next to the target, which is renamed over the target only once it is
// complete and closed. A failure leaves the target as it was and no temporary file behind.

#include <functional>
#include <string>

#include "platform/drawingsdk/rx/stream_buf.h"

// Raises OdError (file errors with the target's name) when the file cannot be written; errors
// of the writer pass through.
void WriteFileReplacing(const std::wstring& path, const std::function<void(OdStreamBuf& stream)>& write);
