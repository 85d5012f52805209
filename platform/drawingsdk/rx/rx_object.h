#pragma once
// Counted run-time objects and the smart pointer whose casts are checked against run-time classes.

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/drawingsdk/rx/od_error.h"

class OdRxClass;
template <class T>
class OdSmartPtr;

enum OdRxObjMod { kOdRxObjAttach };

class OdRxObject {
public:
    virtual ~OdRxObject() = default;
    virtual void addRef() = 0;
    virtual void release() = 0;
    virtual long numRefs() const { return 1; }

    static OdRxClass* desc();
    virtual OdRxClass* isA() const;
    // The object as an instance of cls with one more reference, or null when it is not one.
    virtual OdRxObject* queryX(const OdRxClass* cls) const;
    bool isKindOf(const OdRxClass* cls) const;

    static OdSmartPtr<OdRxObject> cast(const OdRxObject* object);

protected:
    OdRxObject() = default;
};

template <class T>
class OdSmartPtr {
public:
    OdSmartPtr() = default;
    OdSmartPtr(std::nullptr_t) {}
    OdSmartPtr(const T* object) : p_(const_cast<T*>(object)) {
        if (p_) p_->addRef();
    }
    OdSmartPtr(const T* object, OdRxObjMod) : p_(const_cast<T*>(object)) {}
    OdSmartPtr(const OdSmartPtr& other) : OdSmartPtr(other.p_) {}
    OdSmartPtr(OdSmartPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    // Any other object: an up-cast is free, anything else is checked against T's class and throws
    // OdError_NotThatKindOfClass when the object is of another kind.
    template <class U, class = std::enable_if_t<!std::is_same_v<U, T>>>
    OdSmartPtr(const OdSmartPtr<U>& other) {
        assign(other.get());
    }
    template <class U, class = std::enable_if_t<!std::is_same_v<U, T> && std::is_base_of_v<OdRxObject, U>>>
    OdSmartPtr(const U* object) {
        assign(object);
    }
    ~OdSmartPtr() {
        if (p_) p_->release();
    }

    OdSmartPtr& operator=(OdSmartPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    bool isNull() const { return p_ == nullptr; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }
    void release() {
        if (p_) {
            p_->release();
            p_ = nullptr;
        }
    }
    T* detach() { return std::exchange(p_, nullptr); }
    void attach(T* object) {
        release();
        p_ = object;
    }

private:
    template <class U>
    void assign(const U* object) {
        if (!object) return;
        if constexpr (std::is_base_of_v<T, U>) {
            p_ = const_cast<U*>(object);
            p_->addRef();
        } else {
            OdRxObject* q = object->queryX(T::desc());
            if (!q) throw OdError_NotThatKindOfClass(object->isA(), T::desc());
            p_ = static_cast<T*>(q);
        }
    }

    T* p_ = nullptr;
};

using OdRxObjectPtr = OdSmartPtr<OdRxObject>;

// A counted implementation of an interface: created with one reference that createObject hands over.
template <class T, class TInterface = T>
class OdRxObjectImpl : public T {
public:
    template <class... Args>
    explicit OdRxObjectImpl(Args&&... args) : T(std::forward<Args>(args)...) {}
    void addRef() override { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() override {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    long numRefs() const override { return refs_.load(std::memory_order_relaxed); }

    template <class... Args>
    static OdSmartPtr<TInterface> createObject(Args&&... args) {
        return OdSmartPtr<TInterface>(static_cast<TInterface*>(new OdRxObjectImpl(std::forward<Args>(args)...)),
                                      kOdRxObjAttach);
    }

private:
    std::atomic<long> refs_{1};
};

// An object whose lifetime is not counted (a static or a member): references do nothing.
template <class T>
class OdStaticRxObject : public T {
public:
    using T::T;
    void addRef() override {}
    void release() override {}
};

// Members of a run-time class: its class descriptor, isA and the checked cast.
#define ODRX_DECLARE_MEMBERS(ClassName)                                                                \
public:                                                                                                \
    static OdRxClass* desc();                                                                          \
    OdRxClass* isA() const override;                                                                   \
    static OdSmartPtr<ClassName> cast(const OdRxObject* object) {                                      \
        if (!object) return OdSmartPtr<ClassName>();                                                   \
        return OdSmartPtr<ClassName>(static_cast<ClassName*>(object->queryX(desc())), kOdRxObjAttach); \
    }                                                                                                  \
    static OdSmartPtr<ClassName> createObject()
