#pragma once
// Base of a class with one object in the process: the object registers itself while it lives.

namespace ShareCode {

template <class T>
class SingletonCls {
public:
    // Kept as the base until asked for: the derived part is not built yet while this runs.
    SingletonCls() { instance_ = this; }
    virtual ~SingletonCls() { instance_ = nullptr; }
    SingletonCls(const SingletonCls&) = delete;
    SingletonCls& operator=(const SingletonCls&) = delete;

    static T* Instance() { return static_cast<T*>(instance_); }

private:
    static inline SingletonCls* instance_ = nullptr;
};

}  // namespace ShareCode
