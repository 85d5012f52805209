/*
 * Performs one blocking libcurl GET and collects the answer in the caller's string. Two callbacks
 * share a Transfer on the stack: one appends body bytes up to the memory limit, the other stops
 * the exchange once the cancel flag is set. All options must be accepted before the request is
 * sent. On every path that returns false the string ends up empty, so no partial body or error
 * page reaches the caller.
 */
#include "net/curl_plain_get.h"

#include <curl/curl.h>

#include <memory>

#include "net/curl_http_global.h"

namespace {

// Holds references, so the flag and the string must outlive the transfer; they do because
// curl_easy_perform blocks until it is over.
struct Transfer {
    const std::atomic<bool>& cancelled;
    uint64_t memoryLimit;
    std::string& body;
};

// The limit is checked before the bytes are added, so the body never exceeds it: with a limit of
// 10 and 8 bytes held, a chunk of 2 fits and a chunk of 3 ends the transfer. libcurl passes
// decompressed data here, so a small answer that expands is bounded too.
size_t Append(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer->body.size() + length > transfer->memoryLimit) return CURL_WRITEFUNC_ERROR;
    transfer->body.append(data, length);
    return length;
}

// A non-zero result makes libcurl abort the transfer.
int StillWanted(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancelled ? 1 : 0;
}

}  // namespace

bool CurlPlainGet(const PlainGetRequest& request, const std::atomic<bool>& cancelled, std::string& body) {
    body.clear();
    if (request.url.empty() || cancelled || !CCurlHttpGlobal::init()) return false;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return false;
    Transfer transfer{cancelled, request.memoryLimit, body};
    CURL* h = curl.get();
    // libcurl keeps no separate send and receive limits: together they bound the exchange after
    // the connection is made.
    const long exchangeMs = static_cast<long>(request.sendTimeoutMs) + request.receiveTimeoutMs;
    // The chain stops at the first option that is refused. CURLOPT_TIMEOUT_MS covers the whole
    // transfer including the connection, hence the sum: 5000 to connect, 10000 to send and 20000
    // to receive give 35000. CURLOPT_NOPROGRESS must be 0, or StillWanted is not called and
    // cancelling has no effect.
    const bool configured =
        curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        (request.caFile.empty() || curl_easy_setopt(h, CURLOPT_CAINFO, request.caFile.c_str()) == CURLE_OK) &&
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Velmora plain fetch") == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs)) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.connectTimeoutMs) + exchangeMs) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Append) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &StillWanted) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    if (!configured || curl_easy_perform(h) != CURLE_OK) {
        // Append may already have stored the beginning of the body.
        body.clear();
        return false;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) body.clear();
    return status >= 200 && status <= 299;
}
