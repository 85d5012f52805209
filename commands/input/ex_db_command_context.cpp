/*
 * Serves a command with user input, function input and stored data through one object that has
 * three kernel sides. Parameters, results and both selections live in one dictionary under fixed
 * names, so each of their accessors is a thin call to setArbitraryData or arbitraryData. The
 * stream is held by reference count, while the database and the owner are plain pointers that must
 * outlive their use here.
 */
#include "commands/input/ex_db_command_context.h"

#include "commands/input/handent_expression.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/res_buf.h"
#include "platform/drawingsdk/gs/gs_db_protocol.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(ExDbCommandContext, OdDbCommandContext)

namespace {

const wchar_t kParamKey[] = L"ExDbCommandContext_FuncParamObj";
const wchar_t kResultKey[] = L"ExDbCommandContext_FuncResultObj";
const wchar_t kPickfirstKey[] = L"ExDbCommandContext_pickfirst";
const wchar_t kPreviousSelectionKey[] = L"ExDbCommandContext_PreviousSSet";

}  // namespace

OdRxObject* ExDbCommandContext::queryX(const OdRxClass* cls) const {
    auto* self = const_cast<ExDbCommandContext*>(this);
    OdRxObject* side = nullptr;
    // The root class is left out because OdDbUserIO derives from it too, and a query for it would
    // otherwise land on the user side. Bases between the two still match, whereas the function
    // side needs its exact class.
    if (cls != OdRxObject::desc() && OdDbUserIO::desc()->isDerivedFrom(cls))
        side = static_cast<OdDbUserIO*>(self);
    else if (cls == OdEdFunctionIO::desc())
        side = static_cast<OdEdFunctionIO*>(self);
    if (!side) return OdDbCommandContext::queryX(cls);
    // The caller receives a counted reference, which cast takes over by attaching instead of
    // adding another.
    side->addRef();
    return side;
}

OdSmartPtr<ExDbCommandContext> ExDbCommandContext::cast(const OdRxObject* object) {
    if (!object) return {};
    // queryX answers for this class with the command-context side.
    auto* side = static_cast<OdDbCommandContext*>(object->queryX(desc()));
    // The cast goes down in two steps because OdRxObject is a base on more than one side, so a
    // direct downcast would be ambiguous. A null answer stays null throughout.
    return OdSmartPtr<ExDbCommandContext>(static_cast<ExDbCommandContext*>(side), kOdRxObjAttach);
}

OdSmartPtr<ExDbCommandContext> ExDbCommandContext::createObject(OdEdBaseIO* io, OdRxObject* database) {
    OdSmartPtr<ExDbCommandContext> context(new OdRxObjectImpl<ExDbCommandContext, OdDbCommandContext>(),
                                           kOdRxObjAttach);
    context->io_ = io;
    context->database_ = database;
    return context;
}

void ExDbCommandContext::setArbitraryData(const OdString& name, OdRxObject* data) {
    // The dictionary is made on first use, even when that use is a removal.
    if (!arbitraryData_) arbitraryData_ = odrxCreateRxDictionary();
    if (data)
        arbitraryData_->putAt(name, data);
    else
        arbitraryData_->remove(name);
}

OdRxObjectPtr ExDbCommandContext::arbitraryData(const OdString& name) const {
    return arbitraryData_ ? arbitraryData_->getAt(name) : OdRxObjectPtr();
}

// Only the stream and database change; flags, last point and stored data stay.
void ExDbCommandContext::reset(OdEdBaseIO* io, OdRxObject* database) {
    io_ = io;
    database_ = database;
}

OdEdCommandContextPtr ExDbCommandContext::cloneObject(OdEdBaseIO* io, OdRxObject* database) {
    OdSmartPtr<ExDbCommandContext> clone = createObject(io ? io : io_.get(), database ? database : database_);
    // The owner is not counted, so the source must live as long as anyone follows this pointer.
    clone->owner_ = this;
    return OdEdCommandContextPtr(clone);
}

// Stores the parsed handles as a linked chain: for 1A and 2B, the link for 1A becomes the result
// and the link for 2B is hung behind it. Handles read before a bad one are stored even though the
// answer is false, and with no handles the earlier result stays.
bool ExDbCommandContext::evaluateExpression(const OdString& expression) {
    const HandentExpression parsed = ParseHandentExpression(expression);
    OdResBufPtr last;
    for (const OdDbHandle& handle : parsed.handles) {
        OdResBufPtr link = OdResBuf::newRb(kHandentResultType);
        link->setHandle(handle);
        if (last)
            last->setNext(link);
        else
            setResult(link);
        last = link;
    }
    return parsed.complete;
}

OdDbSelectionSetPtr ExDbCommandContext::previousSelection() {
    return OdDbSelectionSet::cast(arbitraryData(kPreviousSelectionKey).get());
}

void ExDbCommandContext::setPreviousSelection(OdDbSelectionSet* set) { setArbitraryData(kPreviousSelectionKey, set); }

OdDbDatabase* ExDbCommandContext::drawing() const {
    return database_ && database_->isKindOf(OdDbDatabase::desc()) ? static_cast<OdDbDatabase*>(database_) : nullptr;
}

OdUnitsFormatter& ExDbCommandContext::baseFormatter() {
    OdDbBaseDatabasePEPtr extension = OdDbBaseDatabasePE::cast(database_);
    // A null database ends here as well, since the cast then yields no extension.
    if (!extension) throw OdError(eNoDatabase, OdString(L"the command has no drawing whose units it could use"));
    return extension->formatter(database_);
}

OdUnitsFormatter& ExDbCommandContext::formatter() { return database()->formatter(); }

bool ExDbCommandContext::interactive() {
    if (!io_) throw OdError(eNotInitializedYet, OdString(L"the command context has no input stream"));
    return io_->interactive();
}

void ExDbCommandContext::putString(const OdString& text) { io_->putString(text); }

void ExDbCommandContext::setPickfirst(OdDbSelectionSet* set) { setArbitraryData(kPickfirstKey, set); }

OdDbSelectionSetPtr ExDbCommandContext::pickfirst() {
    return OdDbSelectionSet::cast(arbitraryData(kPickfirstKey).get());
}

void ExDbCommandContext::setParam(OdRxObject* param) { setArbitraryData(kParamKey, param); }

OdRxObjectPtr ExDbCommandContext::param() const { return arbitraryData(kParamKey); }

void ExDbCommandContext::setResult(OdRxObject* result) { setArbitraryData(kResultKey, result); }

OdRxObjectPtr ExDbCommandContext::result() const { return arbitraryData(kResultKey); }
