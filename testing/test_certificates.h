#pragma once
// A certificate authority and a server certificate for 127.0.0.1 and localhost, made fresh by
// each test that needs TLS, so no key or certificate is ever stored in the tree.

#include <filesystem>

namespace velmora::testing {

class TestCertificates {
public:
    // Writes ca.pem, server.pem and server-key.pem into `folder` (which must exist).
    explicit TestCertificates(const std::filesystem::path& folder);

    const std::filesystem::path& caFile() const { return caFile_; }
    const std::filesystem::path& certFile() const { return certFile_; }
    const std::filesystem::path& keyFile() const { return keyFile_; }

private:
    std::filesystem::path caFile_;
    std::filesystem::path certFile_;
    std::filesystem::path keyFile_;
};

}  // namespace velmora::testing
