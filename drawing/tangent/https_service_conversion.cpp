#include "drawing/tangent/https_service_conversion.h"

#include "foundation/aes256.h"
#include "foundation/base64_ex.h"
#include "foundation/json_cpp.h"
#include "foundation/json_cpp_reader.h"
#include "foundation/md5_text.h"
#include "foundation/random_text.h"
#include "foundation/text_conversion.h"
#include "net/curl_http_post.h"
#include "net/curl_http_put.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <stdexcept>

namespace {

// Where the pieces of the key text lie that make the AES key and IV under which the key text
// is encrypted; the service derives its reply key and IV the same way.
struct Derivation {
    int keyPieces[4];
    int ivPieces[2];
};
constexpr Derivation kReplyKeyDerivation{{8, 40, 0, 24}, {48, 16}};
constexpr Derivation kReplyIvDerivation{{32, 0, 48, 16}, {8, 40}};
constexpr size_t kPieceLength = 8;
constexpr size_t kKeyTextLength = 63;
constexpr size_t kReplyIvOffset = 8;
constexpr size_t kReplyIvLength = 16;

std::string Derive(const std::string& keyText, const Derivation& derivation) {
    if (keyText.size() != kKeyTextLength) throw std::invalid_argument("the reply key text must hold 63 characters");
    std::string key;
    for (int offset : derivation.keyPieces) key += keyText.substr(offset, kPieceLength);
    std::string iv;
    for (int offset : derivation.ivPieces) iv += keyText.substr(offset, kPieceLength);
    const CAes256::Bytes cipher = CAes256().EncryptCbc(keyText, key, iv);
    return Md5HexOfText(cipher.data(), cipher.size(), 1);
}

// Only web addresses are taken from the service: a file or other scheme never reaches libcurl.
bool IsTransferAddress(const std::wstring& address) {
    std::wstring scheme = address.substr(0, address.find(L"://"));
    for (auto& c : scheme) c = static_cast<wchar_t>(std::towlower(c));
    return address.find(L"://") != std::wstring::npos && (scheme == L"http" || scheme == L"https");
}

bool HasAll(const std::map<std::string, std::string>& reply, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        if (!reply.count(name)) return false;
    }
    return true;
}

}  // namespace

CTangent2T3ByQM::CTangent2T3ByQM() : CTangent2T3ByQM(LoadTangentSettings()) {}

CTangent2T3ByQM::CTangent2T3ByQM(TangentSettings settings) : settings_(std::move(settings)) {}

int32_t CTangent2T3ByQM::Init(ProgressFunction progress) {
    progress_.Set(progress, settings_.clock);
    return 0;
}

int32_t CTangent2T3ByQM::SetAppInfo(const std::wstring& userId, const std::wstring& version,
                                    const std::wstring& signKey) {
    userId_ = userId;
    version_ = version;
    signKey_ = signKey;
    return 0;
}

int32_t CTangent2T3ByQM::Convert(const std::wstring& source, const std::wstring& target) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(W2Utf8(source), error)) return kFailed;
    const std::wstring fileMd5 = Md5HexOfFile(source, 0);

    std::wstring signUrl;
    if (!GetSignUrl(signUrl)) return Failure();
    if (!progress_.Report(5)) return kCancelled;

    const std::wstring uploadUrl = DecryptReplyText(signUrl);
    if (uploadUrl.empty()) return kFailed;
    if (!UploadFile(uploadUrl, source)) return Failure();
    if (progress_.Cancelled()) return kCancelled;
    if (!progress_.Report(10)) return kCancelled;

    if (!NotifyUploadSuccess(signUrl, fileMd5)) return Failure();
    if (!progress_.Report(10)) return kCancelled;

    std::wstring downUrl;
    for (int k = 1;; ++k) {
        SleepBetweenPolls(settings_, settings_.queryIntervalMs);
        const int status = QueryTrans(signUrl, downUrl);
        if (!progress_.Report(10 + 80 * k / settings_.queryLimit)) return kCancelled;
        if (status == 2) break;
        if ((status != 0 && status != 1) || k >= settings_.queryLimit) return kFailed;
    }

    const std::wstring resultUrl = DecryptReplyText(downUrl);
    if (resultUrl.empty()) return kFailed;
    const bool downloaded = DownloadFile(resultUrl, target);
    if (!downloaded) return Failure();
    progress_.Report(100);
    return 0;
}

int CTangent2T3ByQM::OnProgress(CCurlHttpFile2*, uint64_t received, uint64_t total) {
    if (total == 0) return 0;
    return progress_.Report(static_cast<int>(90 + 10 * received / total)) ? 0 : -1;
}

CqJsonCpp CTangent2T3ByQM::RequestDocument() const {
    CqJsonCpp document;
    document.SetString(L"nonce_str", RandomAlnumString(32));
    document.SetString(L"u_id", userId_);
    document.SetString(L"version_information", version_);
    return document;
}

bool CTangent2T3ByQM::Post(const char* path, CqJsonCpp& document, const std::vector<std::string>& required,
                           Reply& reply, bool& transferred) {
    // The signature covers every other member, in name order, followed by the signing key.
    document.SetString(L"sign", Md5HexOfWStr(document.ToWString() + signKey_, 0));
    const std::string body = document.ToString();

    CCurlHttpPost post((W2Utf8(settings_.serviceUrl) + path).c_str(), settings_.caFile.c_str(),
                       settings_.requestConnectTimeoutMs, settings_.requestTimeoutMs, false);
    post.setStillWanted([this] { return progress_.StillWanted(); });
    post.addHeader("Content-Type: application/json");
    post.setPostData(body);
    transferred = post.run();
    const std::string text(post.getRespData(), post.getRespSize());
    reply.clear();
    return CJsonCppReader::JsonTextToStringMap(text, reply) && HasAll(reply, required);
}

bool CTangent2T3ByQM::GetSignUrl(std::wstring& signUrl) {
    CqJsonCpp document = RequestDocument();
    Reply reply;
    bool transferred = false;
    if (!Post("/oss/getSignUrl", document, {"code", "msg", "sign_url"}, reply, transferred)) return false;
    if (reply["code"] != "200") return false;
    signUrl = Utf82W(reply["sign_url"]);
    return true;
}

bool CTangent2T3ByQM::NotifyUploadSuccess(const std::wstring& signUrl, const std::wstring& fileMd5) {
    CqJsonCpp document = RequestDocument();
    document.SetString(L"file_md5", fileMd5);
    document.SetString(L"sign_url", signUrl);
    Reply reply;
    bool transferred = false;
    const bool parsed = Post("/file/uploadSuccessNotify", document, {"code", "msg"}, reply, transferred);
    return transferred && parsed && std::atoi(reply["code"].c_str()) == 200;
}

int CTangent2T3ByQM::QueryTrans(const std::wstring& signUrl, std::wstring& downUrl) {
    CqJsonCpp document = RequestDocument();
    document.SetString(L"sign_url", signUrl);
    Reply reply;
    bool transferred = false;
    const bool parsed = Post("/file/trans", document, {"code", "msg", "file_trans", "down_url"}, reply, transferred);
    if (!transferred || !parsed || reply["code"] != "200") return -1;
    downUrl = Utf82W(reply["down_url"]);
    return std::atoi(reply["file_trans"].c_str());
}

bool CTangent2T3ByQM::UploadFile(const std::wstring& url, const std::wstring& source) {
    CCurlHttpPut put(W2Utf8(url), settings_.caFile, settings_.requestConnectTimeoutMs, 0, settings_.requestTimeoutMs);
    put.setStillWanted([this] { return progress_.StillWanted(); });
    if (!put.setFile(source)) return false;
    // Whether the service took the drawing is its answer to the notice that follows.
    put.run();
    return true;
}

bool CTangent2T3ByQM::DownloadFile(const std::wstring& url, const std::wstring& target) {
    CCurlHttpFile2 download(target, W2Utf8(url).c_str(), settings_.caFile.c_str(), settings_.requestConnectTimeoutMs, 0,
                            false);
    download.setListener(this);
    return download.run();
}

std::vector<uint8_t> CTangent2T3ByQM::Base64ToBytes(const std::wstring& text) {
    const std::string characters = W2Utf8(text);
    const std::string bytes = CBase64Ex().Decode(characters.data(), characters.size());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::wstring CTangent2T3ByQM::DecryptReplyText(const std::wstring& text) const {
    std::string plain;
    try {
        const CAes256::Bytes bytes = CAes256().DecryptCbc(Base64ToBytes(text), BuildReplyKey(settings_.replyKeyText),
                                                          BuildReplyIv(settings_.replyKeyText));
        plain.assign(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        return std::wstring();
    }
    plain.resize(std::min(plain.size(), plain.find('\0')));
    const std::wstring address = Utf82W(plain);
    return IsTransferAddress(address) ? address : std::wstring();
}

std::string CTangent2T3ByQM::BuildReplyKey(const std::string& keyText) { return Derive(keyText, kReplyKeyDerivation); }

std::string CTangent2T3ByQM::BuildReplyIv(const std::string& keyText) {
    return Derive(keyText, kReplyIvDerivation).substr(kReplyIvOffset, kReplyIvLength);
}
