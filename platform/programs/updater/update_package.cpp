/*
 * Gets an update in two steps: FetchManifest asks the service what to download and ParseManifest
 * accepts the reply only if its required fields hold, then DownloadPackage fetches the file. Bytes
 * go into a ".part" file beside the target and through SHA-256 as they arrive, so a later attempt
 * can hash what is there and continue. The part takes its final name only after the digest matches
 * and the beforePlacing hook has returned. Failures come back as text for the user in the result,
 * not as exceptions of this code's own.
 */
#include "platform/programs/updater/update_package.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/partners/common/bounded_json.h"
#include "platform/partners/common/https_client.h"
#include "platform/partners/common/percent_encode.h"

namespace velmora::programs {
namespace {

namespace fs = std::filesystem;

// A package whose manifest gives no size is taken up to this size.
constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{4} << 30;

// A member that must be text when present; false when it is something else.
bool TakeText(const nlohmann::json& object, const char* name, std::string& text) {
    // Absent and null both leave `text` as it was; whether the field is required is decided in
    // ParseManifest.
    const auto member = object.find(name);
    if (member == object.end() || member->is_null()) return true;
    if (!member->is_string()) return false;
    text = member->get<std::string>();
    return true;
}

bool IsHexDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The last path segment of an address, if it is a plain file name.
std::string FileNameOf(const std::string& url) {
    // The query goes first, since it may contain slashes: "/pkg/a.tar.gz?from=x/y" gives
    // "a.tar.gz", not "y".
    std::string path = url.substr(0, url.find_first_of("?#"));
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    // The name is joined to the update folder, so "." and ".." are refused. So is '%', which could
    // hide an encoded slash.
    if (name.empty() || name == "." || name == ".." || name.find('%') != std::string::npos) return {};
    return name;
}

// A running SHA-256 over data added in pieces. HexDigest finishes the calculation, so call it once
// and add nothing afterwards.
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
            // The high half of the byte comes first: 0xa7 becomes "a7".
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
    // The last read is usually short and fails, yet still delivers bytes; gcount() keeps them from
    // being lost.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        hash.Add(buffer, static_cast<std::size_t>(file.gcount()));
        size += static_cast<std::uint64_t>(file.gcount());
    }
    return size;
}

}  // namespace

std::optional<UpdateManifest> ParseManifest(std::string_view text) {
    const nlohmann::json json = partners::ParseBoundedJson(text);
    if (!json.is_object()) return std::nullopt;
    UpdateManifest manifest;
    if (!TakeText(json, "version", manifest.version) || !TakeText(json, "notes", manifest.notes) ||
        !TakeText(json, "url", manifest.url) || !TakeText(json, "sha256", manifest.sha256)) {
        return std::nullopt;
    }
    if (const auto size = json.find("size"); size != json.end() && !size->is_null()) {
        // Refuses negative numbers, fractions and numbers written as text. Without a size the
        // field stays 0, which DownloadPackage takes as unknown.
        if (!size->is_number_unsigned()) return std::nullopt;
        manifest.size = size->get<std::uint64_t>();
    }
    // HexDigest writes lower case and the two are compared as text, so a digest sent in upper case
    // would otherwise never match.
    for (auto& c : manifest.sha256) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    manifest.fileName = FileNameOf(manifest.url);
    if (manifest.version.empty() || manifest.url.rfind("https://", 0) != 0 || !IsHexDigest(manifest.sha256) ||
        manifest.fileName.empty() || manifest.size > kMaxPackageBytes) {
        return std::nullopt;
    }
    return manifest;
}

std::optional<UpdateManifest> FetchManifest(const UpdateOptions& options, std::string& error) {
    partners::HttpRequest request;
    // serviceBase already ends with '/'. The version text is encoded so that a '&' in it cannot
    // start another parameter.
    request.url = options.serviceBase + "Index/Update/manifest?oversea=" + (options.oversea ? "1" : "0") +
                  "&verinfo=" + partners::PercentEncode(options.versionInfo);
    const partners::HttpResult result = partners::PerformHttp(request);
    if (!result.ok) {
        error = "无法连接更新服务";
        return std::nullopt;
    }
    auto manifest = ParseManifest(result.body);
    if (!manifest) error = "更新服务的回复不完整或有误";
    return manifest;
}

DownloadResult DownloadPackage(const UpdateManifest& manifest, const std::string& folder, const DownloadHooks& hooks) {
    DownloadResult outcome;
    std::error_code fsError;
    // An error here is not looked at; if the folder cannot be used, opening the part below fails
    // and reports it.
    fs::create_directories(folder, fsError);
    const fs::path target = fs::path(folder) / manifest.fileName;
    const fs::path part = fs::path(folder) / (manifest.fileName + ".part");

    Sha256 hash;
    // Brings the hash to the state it had after the kept bytes, so the final digest covers the
    // whole file and not just the newly received rest.
    std::uint64_t have = fs::exists(part, fsError) ? HashExisting(part, hash) : 0;
    const std::uint64_t limit = manifest.size > 0 ? manifest.size : kMaxPackageBytes;
    if (have > limit) {  // not a beginning of this package
        fs::remove(part, fsError);
        // The old bytes are already in the hash, so it has to start afresh together with the file.
        hash = Sha256();
        have = 0;
    }
    // Append mode keeps the earlier bytes and creates the file when there is none.
    std::ofstream file(part, std::ios::binary | std::ios::app);
    if (!file) {
        outcome.error = "无法写入 " + part.string();
        return outcome;
    }

    partners::HttpResult result;
    bool tooLong = false;
    // A part that already has the full size needs no request, for instance when an earlier attempt
    // stopped between the digest check and the rename. It still goes through the digest check
    // below.
    if (manifest.size == 0 || have < manifest.size) {
        partners::HttpRequest request;
        request.url = manifest.url;
        request.timeout = std::chrono::milliseconds(0);
        request.resumeFrom = have;
        request.cancel = hooks.cancel;
        request.progress = hooks.progress;
        request.sink = [&](const char* data, std::size_t size) {
            // `have` never exceeds `limit`, so the subtraction cannot wrap. With a limit of 200000
            // and 150000 bytes present, a block of 60000 is refused before any of it is written.
            if (size > limit - have) {
                tooLong = true;
                return false;
            }
            have += size;
            hash.Add(data, size);
            return static_cast<bool>(file.write(data, static_cast<std::streamsize>(size)));
        };
        result = partners::PerformHttp(request);
        // A server that ignores the range sends the whole package again, and one that finds the
        // range past the end refuses it: start over once.
        if (request.resumeFrom > 0 && (result.status == 200 || result.status == 416)) {
            // This stands before the tooLong check because a whole package appended to a kept part
            // can pass the limit although the package itself is right. With the part removed, the
            // second call starts at 0 and cannot come back here.
            file.close();
            fs::remove(part, fsError);
            return DownloadPackage(manifest, folder, hooks);
        }
    } else {
        result.ok = true;
    }
    // Closing writes out what is still buffered, which has to happen before the file is renamed.
    file.close();
    if (tooLong) {
        fs::remove(part, fsError);
        outcome.error = "下载的内容比更新包应有的大小更大，已丢弃";
        return outcome;
    }
    if (!result.ok) {
        outcome.error = result.cancelled ? "下载已取消" : "下载中断，未完成的部分会在下次继续";
        return outcome;  // the part stays for the next attempt
    }
    if (hash.HexDigest() != manifest.sha256) {
        // Keeping a part with a wrong digest would make the next attempt continue from bad bytes
        // and fail again.
        fs::remove(part, fsError);
        outcome.error = "下载的更新包已损坏（校验值不符），请重试";
        return outcome;
    }
    // Runs after the check, so the user is asked to close the viewer only for a package that can
    // be placed.
    if (hooks.beforePlacing) hooks.beforePlacing();
    // The hook may take long, so the cancel flag is looked at once more before the rename.
    if (hooks.cancel && hooks.cancel->load()) {
        outcome.error = "下载已取消";
        return outcome;  // the verified part stays for the next attempt
    }
    // Both names lie in the same folder, so this is a rename and not a copy: the final name never
    // shows a half-written package, and an older file of that name is replaced.
    fs::rename(part, target, fsError);
    if (fsError) {
        outcome.error = "无法把更新包放到 " + target.string();
        return outcome;
    }
    outcome.ok = true;
    outcome.path = target.string();
    return outcome;
}

}  // namespace velmora::programs
