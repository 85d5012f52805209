#include "drawing/markup_commands.h"

#include <map>
#include <mutex>

namespace {

// Bodies are installed before main and read on the UI thread; the lock keeps a late install safe.
struct Bodies {
    std::mutex mutex;
    std::map<OdString, MarkupCommandBody> byName;
};

Bodies& bodies() {
    static Bodies instance;
    return instance;
}

MarkupCommandBody GetMarkupCommandBody(const OdString& globalName) {
    Bodies& all = bodies();
    std::lock_guard lock(all.mutex);
    auto found = all.byName.find(globalName);
    return found == all.byName.end() ? nullptr : found->second;
}

}  // namespace

void SetMarkupCommandBody(const OdString& globalName, MarkupCommandBody body) {
    Bodies& all = bodies();
    std::lock_guard lock(all.mutex);
    if (body)
        all.byName[globalName] = body;
    else
        all.byName.erase(globalName);
}

void CQmDrawingCommand::execute(OdEdCommandContext* context) {
    if (MarkupCommandBody body = GetMarkupCommandBody(globalName())) body(context);
}
