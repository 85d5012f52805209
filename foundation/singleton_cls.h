#pragma once
// Base of a class with one object in the process: the object registers itself while it lives.

namespace ShareCode {

template <class T>
class SingletonCls {
public:
    SingletonCls() { instance_ = static_cast<T*>(this); }
    virtual ~SingletonCls() { instance_ = nullptr; }
    SingletonCls(const SingletonCls&) = delete;
    SingletonCls& operator=(const SingletonCls&) = delete;

    static T* Instance() { return instance_; }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace ShareCode
