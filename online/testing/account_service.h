#pragma once
// The account service of the online tests: a fake service over HTTPS on 127.0.0.1 (with a
// certificate authority made for the run) that serves the configuration with the report switch
// of the moment and records usage reports. The account manager takes its identity once per
// process, so every test of the program shares this one service and the manager set up for it.

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "online/account_mgr.h"
#include "online/testing/shared_account_service.h"
#include "platform/win32/program_folder.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"
#include "testing/test_certificates.h"

namespace velmora::testing {

struct AccountService {
    AccountService() : certificates(environment.root()), server(certificates) {
        server.routes().Get("/Index/Config/client", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            if (configStatus != 200) {
                response.status = configStatus;
                return;
            }
            const nlohmann::json config = {{"latest_version", "1.2.0"}, {"report_switch", reportSwitch}};
            response.set_content(config.dump(), "application/json");
        });
        server.routes().Post("/svc/report", [this](const httplib::Request& request, httplib::Response& response) {
            const nlohmann::json body = nlohmann::json::parse(request.body);
            {
                std::lock_guard lock(mutex);
                reports.push_back(body);
                if (reportCallback) reportCallback(body);
            }
            arrived.notify_all();
            response.set_content("{}", "application/json");
        });
        server.start();
        ::setenv("VELMORA_CA_FILE", certificates.caFile().c_str(), 1);
        velmora::win32::SetProgramFolderForTesting(VELMORA_PARTNER_DIR);
        std::filesystem::create_directories(environment.dataHome() / "Velmora");
    }
    ~AccountService() {
        CBLLAccountMgr::Destroy();
        velmora::win32::SetProgramFolderForTesting("");
        ::unsetenv("VELMORA_CA_FILE");
    }

    std::array<std::wstring, 15> Identity() const {
        const std::wstring base = Utf82W(server.url("/"));
        return {L"Velmora", ConfigPath(), L"235", L"001", L"262", L"K3yK3yK3y", base, Utf82W(server.url("/svc/")),
                L"https://127.0.0.1/CAD", L"262235205", L"K3yK3yK3y"};
    }
    std::wstring ConfigPath() const { return Utf82W((environment.dataHome() / "Velmora/config.ini").string()); }
    // Starts the account service as the caption does, with usage reports switched on.
    bool StartReporting() {
        Serve("1");
        const auto identity = Identity();
        std::array<std::wstring, 14> start;
        std::copy_n(identity.begin(), start.size(), start.begin());
        return CBLLAccountMgr::Instance().Start(nullptr, start, true);
    }
    // The usage records received so far that `match` accepts, once `count` of them have come
    // (fewer when they did not come within the safety cap), in the order received.
    std::vector<nlohmann::json> Records(const std::function<bool(const nlohmann::json& record)>& match,
                                        std::size_t count) {
        std::vector<nlohmann::json> found;
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(20), [&] {
            found.clear();
            for (const nlohmann::json& body : reports) {
                for (const nlohmann::json& record : body.at("records")) {
                    if (match(record)) found.push_back(record);
                }
            }
            return found.size() >= count;
        });
        return found;
    }
    void Serve(const std::string& reportSwitchValue, int status = 200) {
        std::lock_guard lock(mutex);
        reportSwitch = reportSwitchValue;
        configStatus = status;
    }

    velmora::testing::TempEnvironment environment;
    velmora::testing::TestCertificates certificates;
    velmora::testing::LocalHttpServer server;
    std::mutex mutex;
    std::condition_variable arrived;
    std::string reportSwitch = "0";
    int configStatus = 200;
    std::vector<nlohmann::json> reports;
    std::function<void(const nlohmann::json&)> reportCallback;
};


// Made on first use, with the account manager's identity pointing at it; ended after the last
// test. shared_account_service.h reaches it without the server's header.
AccountService& SharedAccountService();

}  // namespace velmora::testing
