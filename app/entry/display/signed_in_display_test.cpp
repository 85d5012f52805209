// The viewer against an account service on this machine (HTTPS on 127.0.0.1 with a certificate
// authority made for the run): the user saved from an earlier sign-in shows in the caption, and
// opening a drawing sends its usage events through the account library to the service; a login
// error it holds is told in the login result dialog. With VELMORA_SCREENSHOT_DIR set, the
// pictures are saved there (viewer-signed-in.png, viewer-login-result.png,
// viewer-login-result-over-window.png).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::Pixels;

// The account service: its configuration (usage reports on, no newer version, the account
// area shown) and the usage records it was sent.
class LocalAccountService {
public:
    explicit LocalAccountService(const fs::path& folder) : certificates_(folder), server_(certificates_) {
        server_.routes().Get("/Index/Config/client", [](const httplib::Request&, httplib::Response& response) {
            const nlohmann::json config = {
                {"latest_version", "0.0.1"}, {"report_switch", "1"}, {"account_ui", true}, {"advert", false}};
            response.set_content(config.dump(), "application/json");
        });
        server_.routes().Post("/svc/report", [this](const httplib::Request& request, httplib::Response& response) {
            const nlohmann::json body = nlohmann::json::parse(request.body);
            {
                std::lock_guard lock(mutex_);
                for (const nlohmann::json& record : body.at("records")) records_.push_back(record);
            }
            arrived_.notify_all();
            response.set_content("{}", "application/json");
        });
        server_.start();
    }
    std::string Url(const std::string& path) const { return server_.url(path); }
    const fs::path& CaFile() const { return certificates_.caFile(); }

    // The record whose "ext_data" has this event type, once it has come (null otherwise).
    nlohmann::json WaitForEvent(const std::string& event_type) {
        nlohmann::json found;
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(30), [&] {
            for (const nlohmann::json& record : records_) {
                const nlohmann::json& data = record.at("data");
                if (data.is_object() && data.contains("ext_data") &&
                    data.at("ext_data").value("event_type", "") == event_type) {
                    found = record;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

private:
    velmora::testing::TestCertificates certificates_;
    velmora::testing::LocalHttpServer server_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<nlohmann::json> records_;
};

void Save(const Pixels& pixels, const char* name) {
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(pixels.SavePng(std::string(folder) + "/" + name));
    }
}

// Pixels of the head picture's blue in the right part of the caption (the logo on the left
// has its own blue).
int HeadPixels(const Pixels& window) {
    int count = 0;
    for (int y = 0; y < 40 && y < window.height; ++y) {
        for (int x = window.width / 2; x < window.width; ++x) {
            const std::uint32_t argb = window.argb[static_cast<std::size_t>(y) * window.width + x];
            const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            if (std::abs(r - 0x2F) < 12 && std::abs(g - 0x6F) < 12 && std::abs(b - 0xED) < 12) ++count;
        }
    }
    return count;
}

// The installation's service settings and the account library's saved state.
void Install(const velmora::testing::TempEnvironment& environment, const LocalAccountService& service,
             const std::string& account_state) {
    const fs::path data = environment.dataHome() / "Velmora";
    fs::create_directories(data);
    std::ofstream(data / "config.ini") << "[SERVICE]\nAppKey=0123456789abcdef0123456789ABCDEF\nAppServiceUrl="
                                       << service.Url("/") << "\nWebServiceUrl=" << service.Url("/svc/") << "\n";
    std::ofstream(data / "morvane.json") << account_state;
}

TEST(ViewerOnTheDesktop, ShowsTheSignedInUserAndReportsTheOpenedDrawing) {
    velmora::testing::XDesktop desktop;
    if (!desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    velmora::testing::TempEnvironment environment;
    LocalAccountService service(environment.root());
    ::setenv("VELMORA_CA_FILE", service.CaFile().c_str(), 1);

    // The user the account library saved at an earlier sign-in.
    Install(environment, service, R"({"saved_user_id":"u-2718"})");
    const fs::path drawing = environment.root() / "signed in.dxf";
    fs::copy_file(VELMORA_DRAWING, drawing);

    velmora::testing::ChildProcess viewer(std::vector<std::string>{"doubleClickFile", drawing.string()});
    Pixels shown;
    Pixels previous;
    unsigned long window = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (shown.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const unsigned long candidate : desktop.StackingOrder()) {
            if (desktop.WindowProcess(candidate) != viewer.pid()) continue;
            Pixels now = desktop.ShownPixels(candidate);
            // The drawing's tab is there and the window has settled.
            if (!now.empty() && HeadPixels(now) > 0 && now.argb == previous.argb) {
                shown = std::move(now);
                window = candidate;
            } else if (!now.empty()) {
                previous = std::move(now);
            }
        }
        std::this_thread::yield();
    }
    if (!previous.empty() && shown.empty()) Save(previous, "viewer-signed-in-failed.png");
    ASSERT_FALSE(shown.empty()) << "no window of the viewer showed the signed-in user's head";
    Save(shown, "viewer-signed-in.png");
    EXPECT_GT(HeadPixels(shown), 100);

    // The open and its first showing reached the service, as the records the account library
    // delivered.
    const nlohmann::json opened = service.WaitForEvent("parameter");
    ASSERT_FALSE(opened.is_null()) << "no usage record of the open reached the service";
    EXPECT_EQ(opened.at("kind"), "1");
    nlohmann::json open_data = opened.at("data");
    EXPECT_FALSE(open_data["ext_data"]["details"].value("volume", "").empty());
    open_data["ext_data"]["details"].erase("volume");
    EXPECT_EQ(open_data.dump(), R"({"button":"","ext_data":{"details":{"filename":")" + drawing.string() +
                                    R"(","format":"dxf","reason":"","result":"victory","tianzheng":"0"},)"
                                    R"("event_type":"parameter","function_module":"open"},"type":"process","window":""})");
    const nlohmann::json rendered = service.WaitForEvent("rendering");
    ASSERT_FALSE(rendered.is_null()) << "no usage record of the drawing's first showing reached the service";
    const nlohmann::json& details = rendered.at("data").at("ext_data").at("details");
    EXPECT_EQ(details.value("filename", ""), drawing.string());
    EXPECT_EQ(details.value("format", ""), "dxf");
    EXPECT_FALSE(details.value("ms", "").empty());

    desktop.AskToClose(window);
    EXPECT_EQ(viewer.Wait(std::chrono::seconds(20)), 0) << "the viewer ends when its window is closed";
    ::unsetenv("VELMORA_CA_FILE");
}

// A login error the account library holds for the device is told at start-up, in the login
// result dialog over the viewer; cancelling it leaves the viewer signed out.
TEST(ViewerOnTheDesktop, TellsTheLoginErrorTheServiceReported) {
    velmora::testing::XDesktop desktop;
    if (!desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    velmora::testing::TempEnvironment environment;
    LocalAccountService service(environment.root());
    ::setenv("VELMORA_CA_FILE", service.CaFile().c_str(), 1);
    Install(environment, service, R"({"saved_user_id":"u-2718","device_login_error":-10})");

    velmora::testing::ChildProcess viewer(std::vector<std::string>{});
    // The dialog comes while the splash still shows; it is looked at once the main window has
    // replaced the splash, with the dialog kept above it.
    Pixels dialog;
    Pixels previous;
    unsigned long dialog_window = 0;
    unsigned long main_window = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (dialog.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const unsigned long candidate : desktop.StackingOrder()) {
            if (desktop.WindowProcess(candidate) != viewer.pid()) continue;
            const auto area = desktop.Geometry(candidate);
            if (area.width >= 800 && !desktop.ShownPixels(candidate).empty()) main_window = candidate;
            if (!main_window || area.width >= 800 || area.width < 100 || area.height < 100) continue;  // not a tip
            Pixels now = desktop.ShownPixels(candidate);
            if (!now.empty() && now.argb == previous.argb) {
                dialog = std::move(now);
                dialog_window = candidate;
            } else if (!now.empty()) {
                previous = std::move(now);
            }
        }
        std::this_thread::yield();
    }
    ASSERT_FALSE(dialog.empty()) << "no login result dialog of the viewer was shown";
    Save(dialog, "viewer-login-result.png");
    Save(desktop.ShownPixels(main_window), "viewer-login-result-over-window.png");

    desktop.AskToClose(dialog_window);
    // Closing the dialog logged the user out: the account library's state says so.
    std::string state;
    const auto state_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < state_deadline) {
        std::ifstream in(environment.dataHome() / "Velmora/morvane.json");
        state.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!state.empty() && nlohmann::json::parse(state, nullptr, false).value("saved_user_id", "?") != "u-2718") break;
        std::this_thread::yield();
    }
    EXPECT_NE(nlohmann::json::parse(state, nullptr, false).value("saved_user_id", "?"), "u-2718") << state;
    desktop.AskToClose(main_window);
    EXPECT_EQ(viewer.Wait(std::chrono::seconds(20)), 0) << "the viewer ends when its window is closed";
    ::unsetenv("VELMORA_CA_FILE");
}

}  // namespace
