#pragma once
// Page addresses of the account service (rule in url_rules.h).

#include "platform/partners/morvane/context.h"
#include "platform/partners/morvane/wide_slot.h"
#include "platform/partners/morvane_export.h"

namespace velmora::morvane {

class UrlBuilder final : public IMorvaneUrlBuilder {
public:
    explicit UrlBuilder(Context& context) : context_(context) {}

    // The app server base + "Index/Config/client?" with the product codes, version and machine code.
    const wchar_t* GetConfigUrl(int reserved) override;
    const wchar_t* BuildUrl(const wchar_t* json, const wchar_t* path, const wchar_t* base) override;
    // Opens base + "Index/Service/open?" with the action and product in the browser.
    bool OpenService(const wchar_t* productTitle, const wchar_t* action, int reserved, const wchar_t* base) override;
    const wchar_t* BuildSignedUrl(const wchar_t* json, const wchar_t* path, const wchar_t* base,
                                  const wchar_t* key) override;
    // "<distribution name>; <machine>", for example "Debian GNU/Linux 12 (bookworm); x86_64".
    const wchar_t* GetSystemInfo() override;

private:
    Context& context_;
    WideSlot configUrl_, url_, signedUrl_, systemInfo_;
};

}  // namespace velmora::morvane
