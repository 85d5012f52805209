// The account library's root export: one root at a time, made by GetMorvaneExport and ended
// by its Release.

#include <memory>

#include "platform/partners/common/data_folder.h"
#include "platform/partners/morvane/product_info.h"
#include "platform/partners/morvane/reporter.h"
#include "platform/partners/morvane/server_config.h"
#include "platform/partners/morvane/url_builder.h"
#include "platform/partners/morvane/user_account.h"

namespace velmora::morvane {
namespace {

class Root final : public IMorvaneExport {
public:
    Root() {
        context_.state.Open(partners::DataFolder());
        reporter_.ReloadQueue();
    }

    void Release() override;
    void SetNotifyWindow(HWND window) override { context_.SetNotifyWindow(window); }
    void SetConfigPath(const wchar_t* path) override {
        std::string folder = Utf8(path);
        const auto slash = folder.find_last_of('/');
        if (slash == std::string::npos) return;
        folder.resize(slash + 1);
        context_.state.Open(folder);
        reporter_.ReloadQueue();
    }
    IMorvaneLocalData* GetLocalData() override { return &user_; }
    IMorvaneUrlBuilder* GetUrlBuilder() override { return &urls_; }
    IMorvaneServerConfig* GetServerConfig() override { return &config_; }
    IMorvaneProductInfo* GetProductInfo() override { return &product_; }
    IMorvaneUserInfo* GetUserInfo() override { return &user_; }
    IMorvaneReporter* GetReporter() override { return &reporter_; }
    void SetServiceBaseUrl(const wchar_t* url, int) override { context_.SetServiceBase(Utf8(url)); }
    void InitProduct(const wchar_t* code1, const wchar_t* code2, const wchar_t* code3, const wchar_t* appKey,
                     const wchar_t* baseUrl, bool, const wchar_t* extra) override {
        context_.SetProduct({Utf8(code1), Utf8(code2), Utf8(code3), Utf8(appKey), Utf8(baseUrl), Utf8(extra)});
    }

    void Stop() {
        context_.cancel = true;
        reporter_.Stop();
    }

private:
    Context context_;
    UserAccount user_{context_};
    UrlBuilder urls_{context_};
    ServerConfig config_{context_};
    ProductInfo product_{context_};
    Reporter reporter_{context_};
};

std::unique_ptr<Root> g_root;

void Root::Release() {
    Stop();
    g_root.reset();  // deletes this
}

}  // namespace
}  // namespace velmora::morvane

extern "C" __attribute__((visibility("default"))) IMorvaneExport* GetMorvaneExport() {
    using velmora::morvane::g_root;
    if (!g_root) g_root = std::make_unique<velmora::morvane::Root>();
    return g_root.get();
}
