/*
 * Drives one HTTP request to its end on the calling thread, with a curl multi handle as a loop
 * that other threads can wake. run() marks the object busy and calls perform(), which clears the
 * last result, writes the options, transfers, and lets afterPerform and finishTransfer decide on
 * success. Received bytes reach respData_ through writeCallback and onWrite. Stop and pause
 * requests only set atomics and wake the loop; the transferring thread acts on them.
 */
#include "net/curl_http_base.h"

#include "foundation/format.h"
#include "foundation/text_conversion.h"
#include "foundation/url_escape.h"
#include "net/curl_http_global.h"
#include "net/curl_http_trace.h"

#include <limits>

namespace {

// Without a total time-out a request still gives up once nothing has moved for this long.
constexpr long kStalledRequestSeconds = 120;
// Longest wait between two looks at a transfer when nothing happens on its connection.
constexpr int kIdleWakeMs = 250;

}  // namespace

CCurlHttpBase::CCurlHttpBase() { CCurlHttpBase::Init(); }

// The delegated constructor has already run Init(), so the values set here are not zeroed again. A
// null url or caFile becomes an empty string.
CCurlHttpBase::CCurlHttpBase(const char* url, const char* caFile, int32_t connectTimeoutMs, int32_t timeoutMs,
                             bool verbose)
    : CCurlHttpBase() {
    setUrl(url ? url : "");
    caFile_ = caFile ? caFile : "";
    connectTimeoutMs_ = connectTimeoutMs;
    timeoutMs_ = timeoutMs;
    verbose_ = verbose;
}

CCurlHttpBase::~CCurlHttpBase() {
    CCurlHttpBase::cleanup(false);
    if (CURLM* multi = multi_.exchange(nullptr)) curl_multi_cleanup(multi);
    std::string().swap(respData_);
}

void CCurlHttpBase::Init() {
    CCurlHttpGlobal::init();
    curl_ = nullptr;
    headers_ = nullptr;
    connectTimeoutMs_ = 0;
    timeoutMs_ = 0;
    verbose_ = false;
    running_ = false;
    done_ = false;
    busy_ = false;
    lastCode_ = 0;
}

void CCurlHttpBase::setBusy(bool busy) {
    // Notified under the lock: a destructor waiting for idle may free the object as soon as
    // it gets the lock back.
    std::lock_guard lock(idleMutex_);
    busy_ = busy;
    if (!busy) idleChanged_.notify_all();
}

void CCurlHttpBase::closeAndWaitUntilIdle() {
    // stop_ alone would not do: a run that begins now clears it, while closing_ stays set and
    // makes transfer() quit at its first check.
    closing_ = true;
    requestStop(true);
    std::unique_lock lock(idleMutex_);
    idleChanged_.wait(lock, [this] { return !busy_; });
}

bool CCurlHttpBase::run() {
    {
        // A run that begins forgets an earlier stop; one that comes from now on is kept.
        std::lock_guard lock(idleMutex_);
        // If setBusy(true) marked the object before this call, a stop that arrived in between
        // survives the start of the run.
        if (!busy_) stop_ = false;
        busy_ = true;
    }
    const bool result = perform();
    // The result already sits in a local, because a waiting destructor may free the object once
    // this call gives up the lock.
    setBusy(false);
    return result;
}

bool CCurlHttpBase::perform() {
    // A call made while a transfer is running starts nothing and reports true.
    if (running_) return true;
    if (!prepare() || !curSetOptPre() || !curSetOptMethod() || !curSetOptLast()) return false;

    if (!transferNeeded()) {
        done_ = finishTransfer();
        return done_;
    }
    running_ = true;
    const CURLcode code = transfer(curl_);
    // Runs after a failed transfer too, and before the error is raised, so a text it leaves ends
    // up ahead of libcurl's.
    const bool afterOk = afterPerform(code);
    if (code != CURLE_OK) {
        raiseCurlError(code);
        running_ = false;
        return false;
    }
    if (!afterOk || !finishTransfer()) {
        running_ = false;
        return false;
    }
    running_ = false;
    done_ = true;
    return true;
}

bool CCurlHttpBase::prepare() {
    reset();
    const bool handleReady = initCurl();
    const bool headersReady = handleReady && addDefaultHeaders();
    return handleReady && headersReady;
}

// Clears the results of the previous run but keeps the easy handle and the header list, since
// cleanup(true) releases nothing.
CCurlHttpBase& CCurlHttpBase::reset() {
    setErrorText(std::wstring());
    cleanup(true);
    respData_.clear();
    running_ = false;
    done_ = false;
    lastCode_ = 0;
    return *this;
}

bool CCurlHttpBase::initCurl() {
    if (curl_) return true;
    CURL* handle = curl_easy_init();
    // Both handles are stored only when both exist, so a failure here leaves the members untouched
    // and a later run can try again.
    CURLM* multi = handle ? curl_multi_init() : nullptr;
    if (!multi) {
        if (handle) curl_easy_cleanup(handle);
        setErrorText(L"Error:无法初始化curl,CCurlHttpBase::initCurl");
        return false;
    }
    curl_ = handle;
    multi_ = multi;
    return true;
}

bool CCurlHttpBase::addDefaultHeaders() {
    // The list outlives a run, so this test keeps the defaults from being appended twice. Headers
    // added before the first run also count as a list, which then gets no defaults.
    if (headers_) return true;
    addHeader("Connection: keep-alive");
    addHeader("Cache-Control: no-cache");
    return true;
}

// libcurl copies the line. On failure the whole list is dropped, not just the new entry.
bool CCurlHttpBase::addHeader(const char* line) {
    curl_slist* list = curl_slist_append(headers_, line ? line : "");
    if (!list) {
        freeHeaders();
        return false;
    }
    headers_ = list;
    return true;
}

bool CCurlHttpBase::freeHeaders() {
    if (headers_) {
        curl_slist_free_all(headers_);
        headers_ = nullptr;
    }
    return true;
}

bool CCurlHttpBase::cleanup(bool keep) {
    if (keep) return true;
    freeHeaders();
    if (curl_) {
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
    }
    return true;
}

bool CCurlHttpBase::setSafetyOptions(CURL* handle) {
    // Peers are always verified: an empty CA file means the system's trusted certificates.
    return setOptionOn(handle, CURLOPT_PROTOCOLS_STR, "http,https") &&
           setOptionOn(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") &&
           setOptionOn(handle, CURLOPT_SSL_VERIFYPEER, 1L) && setOptionOn(handle, CURLOPT_SSL_VERIFYHOST, 2L) &&
           setOptionOn(handle, CURLOPT_CAINFO, caFile_.empty() ? nullptr : caFile_.c_str());
}

// The chain stops at the first option that fails, with its error raised. With timeoutMs_ 0, a
// transfer slower than 1 byte per second for 120 seconds is given up; with 30000, both low-speed
// options are 0 and the total limit alone applies.
bool CCurlHttpBase::curSetOptPre() {
    // libcurl copies string options, so this local may end with the method. The header list is not
    // copied and must stay alive until the transfer is over.
    const std::string address = EscapeUrl(getCurUrl(), true);
    // Options left unset here would keep the value of an earlier run of this handle, so every
    // option is written on every run; 0 and null are libcurl's "not set".
    return setOption(CURLOPT_PROXY, proxy_.empty() ? nullptr : proxy_.c_str()) &&
           setOption(CURLOPT_VERBOSE, verbose_ ? 1L : 0L) &&
           setOption(CURLOPT_DEBUGFUNCTION, verbose_ ? &CCurlHttpBase::debugCallback : nullptr) &&
           setOption(CURLOPT_DEBUGDATA, verbose_ ? this : nullptr) && setOption(CURLOPT_URL, address.c_str()) &&
           setOption(CURLOPT_READFUNCTION, nullptr) &&
           setOption(CURLOPT_WRITEFUNCTION, &CCurlHttpBase::writeCallback) && setOption(CURLOPT_WRITEDATA, this) &&
           setSafetyOptions(curl_) && setOption(CURLOPT_NOSIGNAL, 1L) &&
           setOption(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_)) &&
           setOption(CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs_)) &&
           setOption(CURLOPT_LOW_SPEED_LIMIT, timeoutMs_ == 0 ? 1L : 0L) &&
           setOption(CURLOPT_LOW_SPEED_TIME, timeoutMs_ == 0 ? kStalledRequestSeconds : 0L) &&
           setOption(CURLOPT_HTTPHEADER, headers_);
}

// Called after the common options, so an override can replace them; adding nothing leaves
// libcurl's default GET.
bool CCurlHttpBase::curSetOptMethod() { return true; }

bool CCurlHttpBase::curSetOptLast() { return true; }

bool CCurlHttpBase::afterPerform(CURLcode) { return true; }

CURLcode CCurlHttpBase::transfer(CURL* handle) {
    CURLM* multi = multi_;
    if (curl_multi_add_handle(multi, handle) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        const std::atomic<bool>* ownerStop = ownerStop_;
        // Tested before each perform, so a stop set while the options were being written ends the
        // run before anything is sent.
        if (stop_ || closing_ || (ownerStop && *ownerStop) || (stillWanted_ && !stillWanted_())) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int active = 0;
        const CURLMcode performed = curl_multi_perform(multi, &active);
        if (performed != CURLM_OK) {
            result = performed == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
            break;
        }
        bool finished = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
                result = message->data.result;
                finished = true;
            }
        }
        if (finished) break;
        // libcurl's pause is applied here, on the thread that uses the handle.
        const bool pause = paused_;
        // pauseApplied_ moves only when libcurl accepts the change, so a refused one is tried
        // again on the next round.
        if (pause != pauseApplied_ && curl_easy_pause(handle, pause ? CURLPAUSE_RECV : CURLPAUSE_CONT) == CURLE_OK) {
            pauseApplied_ = pause;
        }
        // Returns on socket activity, on a wakeup or after 250 ms, which bounds how long
        // stillWanted_ goes unasked.
        if (curl_multi_poll(multi, nullptr, 0, kIdleWakeMs, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    // Each break leads here, so the easy handle is detached and can be added again by the next
    // run. That transfer starts unpaused, hence the reset below: a paused_ still set is then
    // handed to libcurl anew.
    curl_multi_remove_handle(multi, handle);
    pauseApplied_ = false;
    return result;
}

void CCurlHttpBase::requestStop(bool stop) {
    stop_ = stop;
    // The flag is set before the wakeup, so the loop finds it when poll returns. Clearing a stop
    // needs no wakeup.
    if (CURLM* multi = multi_.load(); multi && stop) curl_multi_wakeup(multi);
}

bool CCurlHttpBase::requestPause() {
    CURLM* multi = multi_.load();
    // A pause is accepted only during a transfer; it cannot be asked for ahead of one.
    if (!running_ || !multi) return false;
    paused_ = true;
    ++pauseChanges_;
    curl_multi_wakeup(multi);
    return true;
}

bool CCurlHttpBase::requestContinue() {
    if (!running_) return false;
    // Continuing a transfer that is not paused counts as success and leaves pauseChanges_ alone.
    if (!paused_) return true;
    CURLM* multi = multi_.load();
    if (!multi) return false;
    paused_ = false;
    ++pauseChanges_;
    curl_multi_wakeup(multi);
    return true;
}

void CCurlHttpBase::clearTransferControl() { paused_ = false; }

void CCurlHttpBase::setErrorText(const std::wstring& text) { ErrorBuffer().Assign(text.c_str()); }

void CCurlHttpBase::raiseCurlError(CURLcode code) {
    lastCode_ = static_cast<int32_t>(code);
    std::wstring text = Acsi2W(curl_easy_strerror(code));
    const wchar_t* earlier = GetErr();
    // For a body over the memory limit, onWrite's text comes first and libcurl's text for the
    // write error follows.
    if (earlier && *earlier) text = std::wstring(earlier) + L"\r\n" + text;
    setErrorText(text);
}

void CCurlHttpBase::takeRespData(std::string& target) {
    target = std::move(respData_);
    // A moved-from string has no guaranteed content; clearing it makes getRespSize() return 0
    // afterwards.
    respData_.clear();
}

// libcurl treats a return value other than the block's length as a write error, and kRefused
// cannot equal the length of a real block.
uint64_t CCurlHttpBase::onWrite(const char* data, uint64_t size, uint64_t count) {
    constexpr uint64_t kRefused = std::numeric_limits<uint64_t>::max();
    if (!data || size == 0 || count == 0) return kRefused;
    const uint64_t length = size * count;
    // The first test keeps the subtraction from wrapping, and subtracting avoids an overflowing
    // sum. With a limit of 100 and 90 bytes held, a block of 10 passes (90 > 90 is false) and one
    // of 20 is refused (90 > 80).
    if (length > memoryLimit_ || respData_.size() > memoryLimit_ - length) {
        setErrorText(FormatWString(L"response larger than the memory limit of %I64u bytes,%s", memoryLimit_,
                                   L"CCurlHttpBase::onWrite"));
        return kRefused;
    }
    respData_.append(data, length);
    return length;
}

int CCurlHttpBase::onDebug(CURL*, curl_infotype kind, const char* data, uint64_t size) {
    std::wstring text;
    // The data has no terminating zero, so its size must travel with it.
    Acsi2WideByte(std::string_view(data, size), text);
    DebugOutputLine(L"Type:%d,%s", static_cast<int>(kind), text.c_str());
    return 0;
}

// libcurl needs a plain function; the object is the this pointer set as CURLOPT_WRITEDATA, and the
// virtual onWrite lets a derived class send the body elsewhere.
size_t CCurlHttpBase::writeCallback(char* data, size_t size, size_t count, void* object) {
    return static_cast<size_t>(static_cast<CCurlHttpBase*>(object)->onWrite(data, size, count));
}

int CCurlHttpBase::debugCallback(CURL* handle, curl_infotype kind, char* data, size_t size, void* object) {
    return static_cast<CCurlHttpBase*>(object)->onDebug(handle, kind, data, size);
}
