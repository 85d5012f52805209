#pragma once
// libcurl's process-wide initialisation, made once by the first request object.

#include <mutex>

class CCurlHttpGlobal {
public:
    virtual ~CCurlHttpGlobal() = default;

    // true once libcurl is initialised; a failure is retried by the next call.
    static bool init();
    static bool cleanup();

private:
    static std::mutex mutex_;
    static bool initialised_;
};
