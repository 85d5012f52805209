#include "platform/drawingsdk/rx/rx_object.h"

#include "platform/drawingsdk/rx/rx_class.h"

OdRxClass* OdRxObject::desc() {
    static OdRxClass* const cls = odrxBuiltInClass(L"OdRxObject", nullptr, nullptr);
    return cls;
}

OdRxClass* OdRxObject::isA() const { return desc(); }

OdRxObject* OdRxObject::queryX(const OdRxClass* cls) const {
    if (!isKindOf(cls)) {
        // a protocol extension registered for the object's class
        const OdRxClass* mine = isA();
        return mine ? mine->getX(cls).detach() : nullptr;
    }
    auto* self = const_cast<OdRxObject*>(this);
    self->addRef();
    return self;
}

bool OdRxObject::isKindOf(const OdRxClass* cls) const {
    const OdRxClass* mine = isA();
    return mine && mine->isDerivedFrom(cls);
}

OdRxObjectPtr OdRxObject::cast(const OdRxObject* object) { return OdRxObjectPtr(object); }
