#pragma once
// Tangent conversion through the HTTPS conversion service: signed JSON requests for an upload
// address, a PUT of the drawing to it, polls until the service has converted it, and the
// download of the result. Addresses in the replies are AES-256 encrypted under a key and IV
// derived at run time from the settings' key text.

#include "drawing/tangent/converter.h"
#include "drawing/tangent/progress.h"
#include "drawing/tangent/settings.h"
#include "net/curl_http_file2.h"

#include <map>
#include <string>
#include <vector>

class CqJsonCpp;

class CTangent2T3ByQM : public ITangent2T3, public CCurlHttpFile2Interface {
public:
    static constexpr int32_t kFailed = -1;
    static constexpr int32_t kCancelled = 102;

    CTangent2T3ByQM();
    explicit CTangent2T3ByQM(TangentSettings settings);
    ~CTangent2T3ByQM() override = default;

    // Keeps the progress function; returns 0.
    int32_t Init(ProgressFunction progress) override;
    int32_t Convert(const std::wstring& source, const std::wstring& target) override;
    virtual int32_t SetAppInfo(const std::wstring& userId, const std::wstring& version, const std::wstring& signKey);

    // Reports 90 to 100 while the result arrives; -1 stops the download when cancelled.
    int OnProgress(CCurlHttpFile2* download, uint64_t received, uint64_t total) override;

    // The reply key (32 characters) and IV (16 characters) of the settings' key text.
    static std::string BuildReplyKey(const std::string& keyText);
    static std::string BuildReplyIv(const std::string& keyText);

private:
    using Reply = std::map<std::string, std::string>;

    bool GetSignUrl(std::wstring& signUrl);
    bool NotifyUploadSuccess(const std::wstring& signUrl, const std::wstring& fileMd5);
    int QueryTrans(const std::wstring& signUrl, std::wstring& downUrl);
    bool UploadFile(const std::wstring& url, const std::wstring& source);
    bool DownloadFile(const std::wstring& url, const std::wstring& target);
    // The plain address, or empty when it does not decrypt or is not an http(s) address.
    std::wstring DecryptReplyText(const std::wstring& text) const;
    static std::vector<uint8_t> Base64ToBytes(const std::wstring& text);

    // Signs the document, posts it to the service path and reads the reply's members; false
    // when the transfer failed (`reply` then holds what arrived) or the reply is no flat object
    // holding every required member.
    bool Post(const char* path, CqJsonCpp& document, const std::vector<std::string>& required, Reply& reply,
              bool& transferred);
    CqJsonCpp RequestDocument() const;
    int32_t Failure() const { return progress_.Cancelled() ? kCancelled : kFailed; }

    TangentSettings settings_;
    TangentProgress progress_;
    std::wstring userId_;
    std::wstring version_;
    std::wstring signKey_;
};
