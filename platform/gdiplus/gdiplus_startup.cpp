#include <atomic>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {
namespace {
std::atomic<ULONG_PTR> g_nextToken{1};
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output) {
    (void)output;
    if (token == nullptr || input == nullptr) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    *token = g_nextToken++;
    return Ok;
}

// Nothing is held between startup and shutdown: cairo and gdk-pixbuf need no global state.
void GdiplusShutdown(ULONG_PTR token) { (void)token; }

}  // namespace Gdiplus
