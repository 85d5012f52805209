#include "platform/drawingsdk/import/od_importer.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdImporter, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdPdfImporter, OdImporter)
ODRX_NO_CONS_DEFINE_MEMBERS(OdImportModule, OdRxModule)

OdVariant odImportProperty(const OdRxDictionary& properties, const OdString& name) {
    OdRxVariantValuePtr value = OdRxVariantValue::cast(properties.getAt(name).get());
    return value ? value->value() : OdVariant();
}

OdRxDictionaryPtr odImportCreateProperties() { return odrxCreateRxDictionary(); }
