/*
 * Gives libcurl the stored text as a POST body, uncopied.
 */
#include "net/curl_http_post.h"

bool CCurlHttpPost::curSetOptMethod() {
    return setOption(CURLOPT_POST, 1L) && setOption(CURLOPT_POSTFIELDS, postData_.c_str());
}
