#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/paint.h"
#include "platform/win32/test_window.h"

namespace {

// A pixel of the window's surface as its own device context sees it (premultiplied ARGB).
std::uint32_t SurfacePixel(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    cairo_surface_t* surface = cairo_get_target(velmora::win32::CairoOfWindowDC(dc));
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    ReleaseDC(hwnd, dc);
    return pixel;
}

TEST(WindowGraphics, DrawingOnAChildsDeviceContextPaintsOnlyItsPartOfTheTopLevelWindow) {
    velmora::win32::testing::Procedure procedure;
    HWND top = velmora::win32::testing::CreateTestWindow(&procedure, WS_POPUP, nullptr, RECT{0, 0, 100, 50});
    HWND child =
        velmora::win32::testing::CreateTestWindow(&procedure, WS_CHILD | WS_VISIBLE, top, RECT{50, 0, 100, 50});

    InvalidateRect(child, nullptr, FALSE);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(child, &paint);
    EXPECT_EQ(paint.rcPaint.right, 50);
    {
        Gdiplus::Graphics graphics(dc);
        EXPECT_EQ(graphics.Clear(Gdiplus::Color(255, 255, 0, 0)), Gdiplus::Ok);
    }
    EXPECT_TRUE(EndPaint(child, &paint));
    EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));  // painting took the update region

    EXPECT_EQ(SurfacePixel(top, 60, 10), 0xFFFF0000u);
    EXPECT_EQ(SurfacePixel(top, 40, 10), 0u);  // outside the child
    EXPECT_FALSE(ReleaseDC(top, dc));          // a closed device context is not released twice
    DestroyWindow(top);
}

}  // namespace
