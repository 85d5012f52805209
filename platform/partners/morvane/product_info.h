#pragma once
// The product's identity as the account library reports it.
//   version:      the build's version (program_version.h, "2.3.5")
//   version info: the product codes and the version joined by '-' ("235-001-262-2.3.5")
//   machine code: see Context::MachineCode

#include "platform/partners/morvane/context.h"
#include "platform/partners/morvane/wide_slot.h"
#include "platform/partners/morvane_export.h"

namespace velmora::morvane {

class ProductInfo final : public IMorvaneProductInfo {
public:
    explicit ProductInfo(Context& context) : context_(context) {}

    const wchar_t* GetVersion() override { return version_.Keep(Context::Version()); }
    const wchar_t* GetSignKey() override { return signKey_.Keep(context_.product().appKey); }
    const wchar_t* GetVersionInfo() override {
        const Product product = context_.product();
        return versionInfo_.Keep(product.code1 + "-" + product.code2 + "-" + product.code3 + "-" + Context::Version());
    }
    const wchar_t* GetMachineCode() override { return machineCode_.Keep(Context::MachineCode()); }

private:
    Context& context_;
    WideSlot version_, signKey_, versionInfo_, machineCode_;
};

}  // namespace velmora::morvane
