/*
 * Guards curl_global_init with a mutex and a flag, so it succeeds at most once however many
 * threads call init().
 */
#include "net/curl_http_global.h"

#include <curl/curl.h>

std::mutex CCurlHttpGlobal::mutex_;
bool CCurlHttpGlobal::initialised_ = false;

bool CCurlHttpGlobal::init() {
    std::lock_guard lock(mutex_);
    if (!initialised_) {
        if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) return false;
        initialised_ = true;
    }
    return true;
}

bool CCurlHttpGlobal::cleanup() {
    curl_global_cleanup();
    return true;
}
