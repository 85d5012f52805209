#pragma once
// Run-time class descriptors, registered by name in the class dictionary.

#include "platform/drawingsdk/rx/rx_object.h"

using OdPseudoConstructorType = OdRxObjectPtr (*)();

class OdRxClass : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdRxClass);

    OdRxClass(OdString name, OdRxClass* parent, OdPseudoConstructorType constructor, OdString dxfName, OdString appName,
              int dwgVersion, int maintenanceVersion, int proxyFlags);
    void addRef() override { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() override;
    long numRefs() const override { return refs_.load(); }

    const OdString& name() const { return name_; }
    OdRxClass* myParent() const { return parent_; }
    const OdString& dxfName() const { return dxfName_; }
    const OdString& appName() const { return appName_; }
    int getClassVersion(int* maintenanceVersion = nullptr) const;
    int proxyFlags() const { return proxyFlags_; }
    bool isDerivedFrom(const OdRxClass* other) const;
    // A new instance, or null for a class without a constructor.
    OdRxObjectPtr create() const;

    // Protocol extensions: an object of this class (or of a class derived from it) taken as
    // peClass answers the extension object. addX replaces an earlier one; delX removes it.
    void addX(const OdRxClass* peClass, OdRxObject* extension);
    void delX(const OdRxClass* peClass);
    // This class's extension for peClass, else its nearest parent's; null when none has one.
    OdRxObjectPtr getX(const OdRxClass* peClass) const;

private:
    std::atomic<long> refs_{1};
    // How many classes have an extension of this class: most classes are never one, and an
    // object cast to such a class (a line asked whether it is a text) need not search the table.
    mutable std::atomic<long> extendedClasses_{0};
    OdString name_;
    OdRxClass* parent_;
    OdPseudoConstructorType constructor_;
    OdString dxfName_, appName_;
    int dwgVersion_, maintenanceVersion_, proxyFlags_;
};
using OdRxClassPtr = OdSmartPtr<OdRxClass>;

// Registers a class under its name. A name already registered raises OdError(eDuplicateKey).
OdRxClass* newOdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType constructor = nullptr,
                        int dwgVersion = 0, int maintenanceVersion = 0, int proxyFlags = 0,
                        const OdString& dxfName = OdString(), const OdString& appName = OdString());
// Removes a registered class; an unregistered one raises OdError(eKeyNotFound).
void deleteOdRxClass(OdRxClass* cls);

// Used by the member macros: the built-in class descriptor, registered on first use.
OdRxClass* odrxBuiltInClass(const wchar_t* name, OdRxClass* parent, OdPseudoConstructorType constructor,
                            const wchar_t* dxfName = L"", const wchar_t* appName = L"");

#define ODRX_DEFINE_RTTI(ClassName, ParentName, Constructor, DxfName, AppName)                   \
    OdRxClass* ClassName::desc() {                                                               \
        static OdRxClass* const cls =                                                            \
            odrxBuiltInClass(L## #ClassName, ParentName::desc(), Constructor, DxfName, AppName); \
        return cls;                                                                              \
    }                                                                                            \
    OdRxClass* ClassName::isA() const { return desc(); }                                         \
    [[maybe_unused]] static const bool ClassName##Registered = (ClassName::desc(), true);

// A class without instances of its own (abstract, or made only by its owner).
#define ODRX_NO_CONS_DEFINE_MEMBERS(ClassName, ParentName) ODRX_DEFINE_RTTI(ClassName, ParentName, nullptr, L"", L"")

// A class whose instances are OdRxObjectImpl<Impl>; DxfName may be L"".
#define ODRX_CONS_DEFINE_MEMBERS(ClassName, ParentName, Impl, DxfName, AppName)             \
    static OdRxObjectPtr ClassName##PseudoConstructor() {                                   \
        return OdRxObjectPtr(OdRxObjectImpl<Impl, ClassName>::createObject());              \
    }                                                                                       \
    ODRX_DEFINE_RTTI(ClassName, ParentName, ClassName##PseudoConstructor, DxfName, AppName) \
    OdSmartPtr<ClassName> ClassName::createObject() { return OdRxObjectImpl<Impl, ClassName>::createObject(); }
