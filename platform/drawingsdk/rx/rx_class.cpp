#include "platform/drawingsdk/rx/rx_class.h"

#include "platform/drawingsdk/rx/rx_dictionary.h"

#include <map>
#include <mutex>
#include <utility>

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxClass, OdRxObject)

OdRxClass::OdRxClass(OdString name, OdRxClass* parent, OdPseudoConstructorType constructor, OdString dxfName,
                     OdString appName, int dwgVersion, int maintenanceVersion, int proxyFlags)
    : name_(std::move(name)),
      parent_(parent),
      constructor_(constructor),
      dxfName_(std::move(dxfName)),
      appName_(std::move(appName)),
      dwgVersion_(dwgVersion),
      maintenanceVersion_(maintenanceVersion),
      proxyFlags_(proxyFlags) {}

void OdRxClass::release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int OdRxClass::getClassVersion(int* maintenanceVersion) const {
    if (maintenanceVersion) *maintenanceVersion = maintenanceVersion_;
    return dwgVersion_;
}

bool OdRxClass::isDerivedFrom(const OdRxClass* other) const {
    for (const OdRxClass* c = this; c; c = c->parent_)
        if (c == other) return true;
    return false;
}

OdRxObjectPtr OdRxClass::create() const { return constructor_ ? constructor_() : OdRxObjectPtr(); }

OdRxClass* newOdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType constructor, int dwgVersion,
                        int maintenanceVersion, int proxyFlags, const OdString& dxfName, const OdString& appName) {
    if (name.isEmpty()) throw OdError(eInvalidArgs, OdString(L"a class needs a name"));
    OdRxClassPtr cls(
        new OdRxClass(name, parent, constructor, dxfName, appName, dwgVersion, maintenanceVersion, proxyFlags),
        kOdRxObjAttach);
    OdRxDictionary* dict = odrxClassDictionary();
    if (dict->has(name)) throw OdError(eDuplicateKey, OdString(L"class ") + name + OdString(L" is registered already"));
    dict->putAt(name, cls.get());
    return cls.get();
}

void deleteOdRxClass(OdRxClass* cls) {
    if (!cls) throw OdError(eNullObjectPointer);
    OdRxDictionary* dict = odrxClassDictionary();
    OdRxObjectPtr held = dict->getAt(cls->name());
    if (held.get() != cls)
        throw OdError(eKeyNotFound, OdString(L"class ") + cls->name() + OdString(L" is not registered"));
    dict->remove(cls->name());
}

OdRxClass* odrxBuiltInClass(const wchar_t* name, OdRxClass* parent, OdPseudoConstructorType constructor,
                            const wchar_t* dxfName, const wchar_t* appName) {
    // Built-in descriptors live for the whole process; the dictionary holds one more reference.
    auto* cls = new OdRxClass(name, parent, constructor, dxfName, appName, 0, 0, 0);
    odrxClassDictionary()->putAt(cls->name(), cls);
    return cls;
}

namespace {

// Extensions of every class, by (class, extension class); shared by all threads.
struct ExtensionTable {
    std::mutex mutex;
    std::map<std::pair<const OdRxClass*, const OdRxClass*>, OdRxObjectPtr> entries;
};

ExtensionTable& extensions() {
    static ExtensionTable table;
    return table;
}

}  // namespace

void OdRxClass::addX(const OdRxClass* peClass, OdRxObject* extension) {
    ExtensionTable& t = extensions();
    std::lock_guard lock(t.mutex);
    auto [it, added] = t.entries.insert_or_assign({this, peClass}, OdRxObjectPtr(extension));
    if (added && peClass) peClass->extendedClasses_.fetch_add(1, std::memory_order_release);
}

void OdRxClass::delX(const OdRxClass* peClass) {
    ExtensionTable& t = extensions();
    std::lock_guard lock(t.mutex);
    if (t.entries.erase({this, peClass}) && peClass) peClass->extendedClasses_.fetch_sub(1, std::memory_order_release);
}

OdRxObjectPtr OdRxClass::getX(const OdRxClass* peClass) const {
    if (!peClass || peClass->extendedClasses_.load(std::memory_order_acquire) == 0) return {};
    ExtensionTable& t = extensions();
    std::lock_guard lock(t.mutex);
    for (const OdRxClass* c = this; c; c = c->myParent()) {
        auto it = t.entries.find({c, peClass});
        if (it != t.entries.end()) return it->second;
    }
    return {};
}
