#include "platform/partners/common/https_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

namespace velmora::partners {
namespace {

struct Transfer {
    const HttpRequest* request;
    HttpResult* result;
    bool sinkFailed = false;
    bool tooLarge = false;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    if (transfer->request->sink) {
        if (!transfer->sinkFailed && !transfer->request->sink(data, bytes)) transfer->sinkFailed = true;
        return transfer->sinkFailed ? 0 : bytes;
    }
    if (transfer->result->body.size() + bytes > kMaxReplyBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->result->body.append(data, bytes);
    return bytes;
}

int Progress(void* context, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(context);
    const HttpRequest& request = *transfer->request;
    if (request.cancel && request.cancel->load()) return 1;
    if (request.progress) {
        const auto offset = request.resumeFrom;
        request.progress(offset + static_cast<std::uint64_t>(received),
                         total > 0 ? offset + static_cast<std::uint64_t>(total) : 0);
    }
    return 0;
}

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

}  // namespace

HttpResult PerformHttp(const HttpRequest& request) {
    HttpResult result;
    if (!IsWebAddress(request.url)) {
        result.error = "not a web address: " + request.url;
        return result;
    }
    InitialiseCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the network library could not start";
        return result;
    }
    Transfer transfer{&request, &result};
    curl_slist* headers = nullptr;
    for (const auto& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    char errorText[CURL_ERROR_SIZE] = {};
    const char* caFile = std::getenv("VELMORA_CA_FILE");
    const std::string range = request.resumeFrom > 0 ? std::to_string(request.resumeFrom) + "-" : "";

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, request.url.rfind("https://", 0) == 0 ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caFile && *caFile) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallTime.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    if (!range.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    result.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
    if (code == CURLE_OK && result.status >= 200 && result.status < 300 && !transfer.sinkFailed) {
        result.ok = true;
    } else if (result.cancelled) {
        result.error = "cancelled";
    } else if (transfer.tooLarge) {
        result.error = "the reply is too large";
    } else if (transfer.sinkFailed) {
        result.error = "the received data could not be stored";
    } else {
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    if (!result.ok && !request.sink) result.body.clear();
    return result;
}

}  // namespace velmora::partners
