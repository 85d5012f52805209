#pragma once
// Makers of elements and skins by their XML class name (compared without case).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/soui/attribute_text.h"

namespace SOUI {

template <class Base>
class SObjectFactory {
public:
    using Maker = std::function<std::unique_ptr<Base>()>;

    // A later registration under the same name replaces the earlier one.
    void Register(std::wstring_view class_name, Maker maker) { makers_[ToLower(class_name)] = std::move(maker); }
    template <class T>
    void Register() {
        Register(T::kClassName, [] { return std::make_unique<T>(); });
    }
    bool Unregister(std::wstring_view class_name) { return makers_.erase(ToLower(class_name)) > 0; }
    bool Has(std::wstring_view class_name) const { return makers_.contains(ToLower(class_name)); }
    // Null for an unknown name.
    std::unique_ptr<Base> Create(std::wstring_view class_name) const {
        const auto it = makers_.find(ToLower(class_name));
        return it == makers_.end() ? nullptr : it->second();
    }

private:
    std::map<std::wstring, Maker> makers_;
};

}  // namespace SOUI
