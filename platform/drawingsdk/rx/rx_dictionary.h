#pragma once
// Name-keyed dictionaries of run-time objects (classes, services, properties); thread-safe,
// iterated in insertion order.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/drawingsdk/rx/rx_object.h"

class OdRxIterator : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdRxIterator);
    virtual bool done() const = 0;
    // Moves on; false when the end was reached.
    virtual bool next() = 0;
    virtual OdRxObjectPtr object() const = 0;
};
using OdRxIteratorPtr = OdSmartPtr<OdRxIterator>;

class OdRxDictionaryIterator : public OdRxIterator {
public:
    ODRX_DECLARE_MEMBERS(OdRxDictionaryIterator);
    virtual OdString getKey() const = 0;
};
using OdRxDictionaryIteratorPtr = OdSmartPtr<OdRxDictionaryIterator>;

class OdRxDictionary : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(OdRxDictionary);
    virtual OdRxObjectPtr getAt(const OdString& key) const = 0;
    // Stores the object under the key and returns what was there before (null when nothing).
    virtual OdRxObjectPtr putAt(const OdString& key, OdRxObject* object) = 0;
    virtual OdRxObjectPtr remove(const OdString& key) = 0;
    virtual bool has(const OdString& key) const = 0;
    virtual unsigned numEntries() const = 0;
    // An iterator over a snapshot of the entries.
    virtual OdRxDictionaryIteratorPtr newIterator() const = 0;
};
using OdRxDictionaryPtr = OdSmartPtr<OdRxDictionary>;

OdRxDictionaryPtr odrxCreateRxDictionary();
OdRxDictionary* odrxClassDictionary();
OdRxDictionary* odrxServiceDictionary();
