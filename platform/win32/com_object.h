#pragma once
// Internal: the reference count and QueryInterface of the stand-in's own COM objects. An object
// answers for its interface, the interfaces that interface extends, and IUnknown.

#include <atomic>

#include "platform/win32/com.h"

namespace velmora::win32::detail {

template <typename Interface, typename... Extended>
class ComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == IUnknown::kIid || riid == Interface::kIid || ((riid == Extended::kIid) || ...)) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override {
        const ULONG left = --count_;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> count_{1};
};

// Hands a new object's first reference to an out-pointer of the asked interface.
template <typename Object>
HRESULT HandOver(Object* object, REFIID riid, void** out) {
    const HRESULT hr = object->QueryInterface(riid, out);
    object->Release();
    return hr;
}

}  // namespace velmora::win32::detail
