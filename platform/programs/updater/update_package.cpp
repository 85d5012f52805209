#include "platform/programs/updater/update_package.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/partners/common/https_client.h"
#include "platform/partners/common/percent_encode.h"

namespace velmora::programs {
namespace {

namespace fs = std::filesystem;

bool IsHexDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The last path segment of an address, if it is a plain file name.
std::string FileNameOf(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.find('%') != std::string::npos) return {};
    return name;
}

class Sha256 {
public:
    Sha256() : context_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) { EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr); }
    void Add(const char* data, std::size_t size) { EVP_DigestUpdate(context_.get(), data, size); }
    std::string HexDigest() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context_.get(), digest, &size);
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        for (unsigned int i = 0; i < size; ++i) {
            hex += kHex[digest[i] >> 4];
            hex += kHex[digest[i] & 0xf];
        }
        return hex;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

// Hashes what an earlier attempt left, so the download can continue after it.
std::uint64_t HashExisting(const fs::path& part, Sha256& hash) {
    std::ifstream file(part, std::ios::binary);
    char buffer[1 << 16];
    std::uint64_t size = 0;
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        hash.Add(buffer, static_cast<std::size_t>(file.gcount()));
        size += static_cast<std::uint64_t>(file.gcount());
    }
    return size;
}

}  // namespace

std::optional<UpdateManifest> FetchManifest(const UpdateOptions& options, std::string& error) {
    partners::HttpRequest request;
    request.url = options.serviceBase + "Index/Update/manifest?oversea=" + (options.oversea ? "1" : "0") +
                  "&verinfo=" + partners::PercentEncode(options.versionInfo);
    const partners::HttpResult result = partners::PerformHttp(request);
    if (!result.ok) {
        error = "the update information cannot be had: " + result.error;
        return std::nullopt;
    }
    const nlohmann::json json = nlohmann::json::parse(result.body, nullptr, false);
    UpdateManifest manifest;
    if (json.is_object()) {
        manifest.version = json.value("version", "");
        manifest.notes = json.value("notes", "");
        manifest.url = json.value("url", "");
        manifest.sha256 = json.value("sha256", "");
        manifest.size = json.value("size", std::uint64_t{0});
    }
    for (auto& c : manifest.sha256) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    manifest.fileName = FileNameOf(manifest.url);
    if (manifest.version.empty() || manifest.url.rfind("https://", 0) != 0 || !IsHexDigest(manifest.sha256) ||
        manifest.fileName.empty()) {
        error = "the update information is incomplete";
        return std::nullopt;
    }
    return manifest;
}

DownloadResult DownloadPackage(const UpdateManifest& manifest, const std::string& folder, const DownloadHooks& hooks) {
    DownloadResult outcome;
    std::error_code fsError;
    fs::create_directories(folder, fsError);
    const fs::path target = fs::path(folder) / manifest.fileName;
    const fs::path part = fs::path(folder) / (manifest.fileName + ".part");

    Sha256 hash;
    std::uint64_t have = fs::exists(part, fsError) ? HashExisting(part, hash) : 0;
    if (manifest.size > 0 && have > manifest.size) {  // not a beginning of this package
        fs::remove(part, fsError);
        hash = Sha256();
        have = 0;
    }
    std::ofstream file(part, std::ios::binary | std::ios::app);
    if (!file) {
        outcome.error = "cannot write " + part.string();
        return outcome;
    }

    partners::HttpResult result;
    if (manifest.size == 0 || have < manifest.size) {
        partners::HttpRequest request;
        request.url = manifest.url;
        request.timeout = std::chrono::milliseconds(0);
        request.resumeFrom = have;
        request.cancel = hooks.cancel;
        request.progress = hooks.progress;
        request.sink = [&](const char* data, std::size_t size) {
            hash.Add(data, size);
            return static_cast<bool>(file.write(data, static_cast<std::streamsize>(size)));
        };
        result = partners::PerformHttp(request);
        // A server that ignores the range sends the whole package again, and one that finds the
        // range past the end refuses it: start over once.
        if (have > 0 && ((result.ok && result.status == 200) || result.status == 416)) {
            file.close();
            fs::remove(part, fsError);
            return DownloadPackage(manifest, folder, hooks);
        }
    } else {
        result.ok = true;
    }
    file.close();
    if (!result.ok) {
        outcome.error = result.cancelled ? "the download was cancelled" : "the download failed: " + result.error;
        return outcome;  // the part stays for the next attempt
    }
    if (hash.HexDigest() != manifest.sha256) {
        fs::remove(part, fsError);
        outcome.error = "the downloaded package is damaged (its checksum does not match); please try again";
        return outcome;
    }
    if (hooks.beforePlacing) hooks.beforePlacing();
    if (hooks.cancel && hooks.cancel->load()) {
        outcome.error = "the download was cancelled";
        return outcome;  // the verified part stays for the next attempt
    }
    fs::rename(part, target, fsError);
    if (fsError) {
        outcome.error = "cannot place the package at " + target.string();
        return outcome;
    }
    outcome.ok = true;
    outcome.path = target.string();
    return outcome;
}

}  // namespace velmora::programs
