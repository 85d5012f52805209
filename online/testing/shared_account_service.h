#pragma once
// The online tests' shared account service (account_service.h), for test files that cannot
// include its server's header next to the window layer's.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velmora::testing {

// Its base address; made on first use, with the account manager set up for it.
std::string SharedAccountServiceBase();
// Starts the account service as the caption does, with usage reports switched on.
bool StartSharedAccountReporting();
// The usage records that reached it and that `match` accepts, once `count` of them came.
std::vector<nlohmann::json> SharedAccountRecords(const std::function<bool(const nlohmann::json& record)>& match,
                                                 std::size_t count);

}  // namespace velmora::testing
