#include "testing/local_http_server.h"

#include "testing/test_certificates.h"

#include <stdexcept>

namespace velmora::testing {

void Event::set() {
    // Notified under the lock: a waiter may destroy the event as soon as it sees it set.
    std::lock_guard lock(mutex_);
    set_ = true;
    changed_.notify_all();
}

bool Event::isSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

bool Event::wait(std::chrono::milliseconds cap) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, cap, [this] { return set_; });
}

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {}

LocalHttpServer::LocalHttpServer(const TestCertificates& tls)
    : server_(std::make_unique<httplib::SSLServer>(tls.certFile().c_str(), tls.keyFile().c_str())), scheme_("https") {
    if (!server_->is_valid()) throw std::runtime_error("the HTTPS test server cannot load its certificate");
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard lock(holdMutex_);
        holdOpen_ = true;
    }
    holdChanged_.notify_all();
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

void LocalHttpServer::start() {
    // Short keep-alive so that shutting down never waits long on an idle client connection.
    // The socket listens once bound, so clients may connect before the loop below runs.
    server_->set_keep_alive_timeout(1);
    server_->set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(requestsMutex_);
        requests_.push_back(req);
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server cannot bind a port on 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a loop that has begun, so the loop must run before anyone may stop it.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LocalHttpServer::url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<httplib::Request> LocalHttpServer::requests() const {
    std::lock_guard lock(requestsMutex_);
    return requests_;
}

bool LocalHttpServer::holdUntilReleased() {
    std::unique_lock lock(holdMutex_);
    holdChanged_.wait_for(lock, std::chrono::seconds(30), [this] { return holdOpen_; });
    return released_.isSet();
}

void LocalHttpServer::release() {
    released_.set();
    {
        std::lock_guard lock(holdMutex_);
        holdOpen_ = true;
    }
    holdChanged_.notify_all();
}

}  // namespace velmora::testing
