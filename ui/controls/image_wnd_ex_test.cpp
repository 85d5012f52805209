/*
 * Drives the image control from address to pixels against a local HTTP or HTTPS server and files
 * in a temporary folder. ImageUi builds a window from a one-element layout, and its host passes
 * announcements back to the tree and counts them. The usual path is to set an address, call Settle
 * to wait for the worker and take its messages, and then check the counters, the server's requests
 * and single pixels. The tests cover retries, time-outs, destruction during a load, local files,
 * the circle shape and certificates.
 */
#include "ui/controls/image_wnd_ex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/text_conversion.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/render_target.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/test_window.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"
#include "ui/controls/register_controls.h"

namespace SOUI {
namespace {

using velmora::testing::LocalHttpServer;
using velmora::testing::TempEnvironment;
using velmora::testing::TestCertificates;
using velmora::win32::testing::PumpPending;

// Opaque red as a pixel reads back: alpha, red, green, blue from the top byte down.
constexpr std::uint32_t kRed = 0xFFFF0000u;

std::string RedPng(int size = 8) {
    return testing::MakePng(size, size, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
    });
}

// The host window passes the picture's announcement back to the tree, as the caption bar does.
class ImageHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        // Only the announcement is handled here. DeliverImageLoaded's answer decides the counter:
        // `delivered` when the tree still has the control, `unclaimed` when it is gone.
        if (message != WM_IMAGE_LOADED) return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
        (SImageWndEx::DeliverImageLoaded(*this, lparam) ? delivered : unclaimed)++;
        result = 0;
        return TRUE;
    }
    int delivered = 0;
    int unclaimed = 0;
};

class ImageUi {
public:
    explicit ImageUi(const std::string& element)
        : kit(testing::ResourceFiles::WithLayout("main",
                                                 "<SOUI size=\"100,100\"><root>" + element + "</root></SOUI>")) {
        // The control classes must be registered before Create builds the layout, which contains
        // an "imgex".
        RegisterViewerControls(kit.app);
        EXPECT_TRUE(host.Create(nullptr));
        host.ShowWindow(SW_SHOW);
        PumpPending();
        // Lays the control out before a test sets an address, since the load takes its target size
        // from the control's rectangle.
        host.UpdateLayout();
    }

    SImageWndEx& Image() { return *host.FindChildByName2<SImageWndEx>(L"img"); }

    // Waits for the control's loads to end (a failure posts nothing), then takes what they posted.
    void Settle() {
        // The cap keeps a load that never ends from hanging the run; the checks after Settle then
        // fail instead.
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Image().IsLoading() && std::chrono::steady_clock::now() < cap) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The worker posts its message before its task ends, so once nothing is loading the
        // message is already in the queue.
        PumpPending();
        host.UpdateLayout();
    }

    std::uint32_t PixelAt(int x, int y) {
        // Renders the whole window afresh for each call, so the result does not depend on an
        // earlier paint.
        SOffscreen shot(100, 100);
        host.RenderTo(shot.target(), CRect(0, 0, 100, 100));
        return shot.Pixel(x, y);
    }

    // The order matters: the host is built last and destroyed first, while the kit and the clock
    // still exist.
    velmora::win32::ScopedVirtualClock clock;
    testing::KitApp kit;
    ImageHost host{L"LAYOUT:main"};
};

void ServePng(LocalHttpServer& server, const std::string& path, const std::string& png = RedPng()) {
    // The handler keeps its own copy of the picture, because it runs after this function has
    // returned.
    server.routes().Get(path,
                        [png](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
}

std::wstring Wide(const std::string& text) { return Utf82W(text); }

TEST(ImageWndEx, APictureServedOverHttpIsDrawnOnceItsHostHandsTheAnnouncementBack) {
    LocalHttpServer server;
    ServePng(server, "/red.png");
    server.start();
    ImageUi ui(R"(<imgex name="img" pos="10,10,50,50"/>)");

    ui.Image().SetUrl(Wide(server.url("/red.png")));
    ui.Settle();

    EXPECT_EQ(ui.host.delivered, 1);
    EXPECT_TRUE(ui.Image().Holder()->HasBits(CASyncBitmap::kPictureStored));
    // With the default tile 0 the 8 × 8 picture is stretched over the control's 40 × 40 box, so
    // its centre is red, while (5, 5) lies outside the box.
    EXPECT_EQ(ui.PixelAt(30, 30), kRed);
    EXPECT_NE(ui.PixelAt(5, 5), kRed);
    // One request shows that the plain fetcher is not tried once the HTTP client has succeeded.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(ImageWndEx, AnErrorStatusOrABodyThatIsNoPictureFailsEveryAttemptOfBothFetchers) {
    struct Case {
        int status;
        std::string body;
        std::string type;
    };
    // The 404 comes with a valid picture, so the status alone must fail it; the 200 comes with a
    // page, so the decoding must.
    for (const Case& c :
         {Case{404, RedPng(), "image/png"}, Case{200, "<html><body>moved</body></html>", "text/html"}}) {
        SCOPED_TRACE(c.status);
        LocalHttpServer server;
        server.routes().Get("/a.png", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, c.type);
        });
        server.start();
        ImageUi ui(R"(<imgex name="img" pos="10,10,50,50" url_retries="2"/>)");

        ui.Image().SetUrl(Wide(server.url("/a.png")));
        ui.Settle();

        EXPECT_EQ(server.requests().size(), 4u);  // two attempts, each with the client and the plain fetch
        EXPECT_EQ(ui.host.delivered, 0);
        EXPECT_FALSE(ui.Image().Holder()->HasBits(CASyncBitmap::kPictureStored));
        EXPECT_NE(ui.PixelAt(30, 30), kRed);
    }
}

TEST(ImageWndEx, ASlowServerTimesTheClientOutAndThePlainFetchIsRetriedUntilItGetsThePicture) {
    LocalHttpServer server;
    int plainRequests = 0;
    const std::string png = RedPng();
    server.routes().Get("/slow.png", [&](const httplib::Request& req, httplib::Response& res) {
        // The User-Agent tells the two fetchers apart: the HTTP client is held past its 300 ms,
        // the plain one gets an answer.
        if (req.get_header_value("User-Agent") != "Velmora plain fetch") {
            server.holdUntilReleased();  // never answers within the time-out
            return;
        }
        // In attempt 1 the client times out and the plain fetch gets 503; in attempt 2 the client
        // times out again and the plain fetch gets the picture. That makes two plain requests, and
        // the third attempt is not used.
        if (++plainRequests == 1) {
            res.status = 503;
            return;
        }
        res.set_content(png, "image/png");
    });
    server.start();
    ImageUi ui(R"(<imgex name="img" pos="10,10,50,50" url_toconn="2000" url_torecv="300" url_retries="3"/>)");

    ui.Image().SetUrl(Wide(server.url("/slow.png")));
    ui.Settle();

    EXPECT_EQ(server.requests().size(), 2u);  // the held requests of the client are never answered
    EXPECT_EQ(plainRequests, 2);
    EXPECT_EQ(ui.host.delivered, 1);
    EXPECT_EQ(ui.PixelAt(30, 30), kRed);
    // Lets the handlers still held for the client finish before the server goes out of scope.
    server.release();
}

TEST(ImageWndEx, DestroyingTheControlDuringAStalledDownloadReturnsAtOnceAndItsAnnouncementFindsNothing) {
    LocalHttpServer server;
    velmora::testing::Event asked;
    server.routes().Get("/stall.png", [&](const httplib::Request&, httplib::Response&) {
        asked.set();
        server.holdUntilReleased();
    });
    server.start();
    ImageUi ui(R"(<imgex name="img" pos="10,10,50,50"/>)");  // 30 s time-outs
    ui.Image().SetUrl(Wide(server.url("/stall.png")));
    // Waits until the request has reached the server, so the control is destroyed in the middle of
    // a transfer and not before it.
    ASSERT_TRUE(asked.wait());

    // Read now, because the control no longer exists when the message is posted below.
    const LPARAM token = ui.Image().Token();
    const auto start = std::chrono::steady_clock::now();
    ui.host.DestroyChild(&ui.Image());
    // Destroying the control stops the task and joins its worker. With time-outs of 30 seconds,
    // returning within one second shows that the transfer was cut off and not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    // A hand-back posted before the control went must not reach freed memory.
    PostMessageW(ui.host.GetHwnd(), WM_IMAGE_LOADED, 0, token);
    PumpPending();
    EXPECT_EQ(ui.host.delivered, 0);
    // The one unclaimed message is the one posted above; the cancelled load announces nothing.
    EXPECT_EQ(ui.host.unclaimed, 1);
    server.release();
}

TEST(ImageWndEx, LocalFilesLoadFromLayoutAddressesInAnyCaseButNeverFromData) {
    TempEnvironment env;
    const std::filesystem::path file = env.tempDir() / "red.png";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a control reads it.
    std::ofstream(file, std::ios::binary) << RedPng();
    struct Case {
        std::string prefix;
        bool fromLayout;
        bool drawn;
    };
    for (const Case& c : {Case{"file://", true, true}, Case{"FILE://", true, true}, Case{"File://", true, true},
                          Case{"file://", false, false}}) {
        SCOPED_TRACE(c.prefix + (c.fromLayout ? " layout" : " data"));
        ImageUi ui(R"(<imgex name="img" pos="10,10,50,50"/>)");
        const std::wstring address = Wide(c.prefix + file.string());
        if (c.fromLayout) {
            // The attribute marks the address as coming from a layout. SetUrl marks the same
            // address as data, for which LoadOnce refuses to read a file.
            ui.Image().SetAttribute(L"url", address);
        } else {
            ui.Image().SetUrl(address);
        }
        ui.Settle();
        EXPECT_EQ(ui.host.delivered, c.drawn ? 1 : 0);
        EXPECT_EQ(ui.PixelAt(30, 30) == kRed, c.drawn);
    }
    EXPECT_EQ(CLoadFile::LocalPath(L"FILE:///tmp/file:///a.png"), L"/tmp/file:///a.png");  // taken off once
    EXPECT_EQ(CLoadFile::LocalPath(L"http://h/file:///a.png"), std::nullopt);
}

TEST(ImageWndEx, ACirclePictureIsCutToTheEllipseOfTheControl) {
    LocalHttpServer server;
    ServePng(server, "/big.png", RedPng(80));
    server.start();
    ImageUi ui(R"(<imgex name="img" pos="10,10,50,50" shape="circle"/>)");

    ui.Image().SetUrl(Wide(server.url("/big.png")));
    ui.Settle();

    ASSERT_EQ(ui.host.delivered, 1);
    EXPECT_EQ(ui.PixelAt(30, 30), kRed);  // centre
    // The ellipse has its centre at (30, 30) and a radius of 20. This point is 18 away and inside;
    // (11, 11) is 19 off in both directions, about 27 away, and outside.
    EXPECT_EQ(ui.PixelAt(30, 12), kRed);  // inside, near the top edge's middle
    EXPECT_NE(ui.PixelAt(11, 11), kRed);  // corners are cut away
    EXPECT_NE(ui.PixelAt(48, 48), kRed);
    const CASyncBitmap& holder = *ui.Image().Holder();
    // The holder is shared with the worker, so its bitmap is read under the lock here too.
    holder.Lock();
    EXPECT_EQ(holder.GetBitmap()->Size(), CSize(40, 40));  // made at the control's size
    holder.Unlock();
}

TEST(ImageWndEx, HttpsPicturesNeedACertificateTheControlTrusts) {
    TempEnvironment env;
    TestCertificates certs(env.tempDir());
    LocalHttpServer server(certs);
    ServePng(server, "/red.png");
    server.start();
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted);
        ImageUi ui(R"(<imgex name="img" pos="10,10,50,50" url_retries="1"/>)");
        // Must come before SetUrl, because a load copies the limits, the certificate file among
        // them, when it starts.
        if (trusted) ui.Image().SetCaFile(certs.caFile().string());
        ui.Image().SetUrl(Wide(server.url("/red.png")));
        ui.Settle();
        EXPECT_EQ(ui.host.delivered, trusted ? 1 : 0);
    }
}

}  // namespace
}  // namespace SOUI
