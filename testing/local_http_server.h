#pragma once
// HTTP and HTTPS servers on 127.0.0.1 for tests that need a real network peer. Handlers are
// registered on routes() before start(); a handler that must hold its answer back (to delay,
// stall or cut off a transfer) waits in holdUntilReleased(), which the test or the server's
// shutdown ends, so a test never waits on a timer.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

class TestCertificates;

// A one-shot signal from a server thread to the test (or back). wait() gives up after a safety
// cap so a broken test fails instead of hanging.
class Event {
public:
    void set();
    bool isSet() const;
    bool wait(std::chrono::milliseconds cap = std::chrono::seconds(20)) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_ = false;
};

class LocalHttpServer {
public:
    LocalHttpServer();                                      // plain HTTP
    explicit LocalHttpServer(const TestCertificates& tls);  // HTTPS with the given server certificate
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& routes() { return *server_; }

    // Binds a free port on 127.0.0.1 and serves on a thread of its own.
    void start();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = "/") const;

    // Every request the server answered, in the order answered (recorded before the answer is
    // sent, so a client that has its response finds its request here).
    std::vector<httplib::Request> requests() const;

    // Blocks a handler until release() or shutdown; true when released by the test.
    bool holdUntilReleased();
    void release();

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::thread thread_;
    int port_ = 0;
    Event released_;
    std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    bool holdOpen_ = false;
    mutable std::mutex requestsMutex_;
    std::vector<httplib::Request> requests_;
};

}  // namespace velmora::testing
