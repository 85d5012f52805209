/*
 * Creates the shared service on first use and leaves its end to googletest's global teardown; the
 * other functions only forward to it, so whichever is called first starts the server.
 */
#include "online/testing/account_service.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

class SharedService : public ::testing::Environment {
public:
    void TearDown() override {
        delete service;
        // With the pointer cleared, a later call makes a new service instead of using the deleted
        // one.
        service = nullptr;
    }
    AccountService* service = nullptr;
};

}  // namespace

AccountService& SharedAccountService() {
    static SharedService* shared = static_cast<SharedService*>(::testing::AddGlobalTestEnvironment(new SharedService));
    if (!shared->service) {
        shared->service = new AccountService();
        // The service must exist first, because the identity contains its server's address.
        CBLLAccountMgr::Instance().InitAppInfo(shared->service->Identity());
    }
    return *shared->service;
}

std::string SharedAccountServiceBase() { return SharedAccountService().server.url("/"); }

bool StartSharedAccountReporting() { return SharedAccountService().StartReporting(); }

std::vector<nlohmann::json> SharedAccountRecords(const std::function<bool(const nlohmann::json& record)>& match,
                                                 std::size_t count) {
    return SharedAccountService().Records(match, count);
}

}  // namespace velmora::testing
