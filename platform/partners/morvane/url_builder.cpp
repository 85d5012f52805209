/*
 * Each method turns the host's wide arguments into UTF-8, lets the free functions in url_rules do
 * the composing, and hands the result back as wide text. Methods that return text keep it in a
 * slot of their own, so a BuildUrl call leaves an earlier GetConfigUrl result intact. OpenService
 * keeps nothing and returns what the browser opener reports.
 */
#include "platform/partners/morvane/url_builder.h"

#include <sys/utsname.h>

#include <ctime>
#include <fstream>

#include "platform/partners/common/desktop_open.h"
#include "platform/partners/morvane/url_rules.h"

namespace velmora::morvane {
namespace {

std::string DistributionName() {
    std::ifstream file("/etc/os-release");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string name = line.substr(12);
        // The size check stops a lone quote from counting as both the opening and the closing one.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        return name;
    }
    return "Linux";
}

}  // namespace

const wchar_t* UrlBuilder::GetConfigUrl(int) {
    const Product product = context_.product();
    const nlohmann::json query = {{"pid", product.code1},   {"cid", product.code2},
                                  {"gid", product.code3},   {"ver", Context::Version()},
                                  {"mcode", Context::MachineCode()}};
    // The namespace must be spelled out: inside the class, plain BuildUrl finds the member and
    // hides the free function.
    return configUrl_.Keep(morvane::BuildUrl(query.dump(), "Index/Config/client?", product.appServerBase));
}

const wchar_t* UrlBuilder::BuildUrl(const wchar_t* json, const wchar_t* path, const wchar_t* base) {
    return url_.Keep(morvane::BuildUrl(Utf8(json), Utf8(path), Utf8(base)));
}

bool UrlBuilder::OpenService(const wchar_t* productTitle, const wchar_t* action, int, const wchar_t* base) {
    const nlohmann::json query = {{"action", Utf8(action)}, {"product", Utf8(productTitle)},
                                  {"u_id", context_.state.Text("user_id")}};
    return partners::OpenWebAddress(morvane::BuildUrl(query.dump(), "Index/Service/open?", Utf8(base)));
}

const wchar_t* UrlBuilder::BuildSignedUrl(const wchar_t* json, const wchar_t* path, const wchar_t* base,
                                          const wchar_t* key) {
    // The clock is read on each call, so the same arguments give another address and signature one
    // second later.
    return signedUrl_.Keep(
        morvane::BuildSignedUrl(Utf8(json), Utf8(path), Utf8(base), Utf8(key), static_cast<std::int64_t>(std::time(nullptr))));
}

const wchar_t* UrlBuilder::GetSystemInfo() {
    // Zeroed first, so machine reads as empty text if uname fills nothing in.
    utsname names{};
    ::uname(&names);
    return systemInfo_.Keep(DistributionName() + "; " + names.machine);
}

}  // namespace velmora::morvane
