#include "platform/drawingsdk/db/db_header_variables.h"

#include <unordered_map>

const OdDbHeaderVariable* odDbFindHeaderVariable(std::string_view name) {
    static const std::unordered_map<std::string_view, const OdDbHeaderVariable*> index = [] {
        std::unordered_map<std::string_view, const OdDbHeaderVariable*> byName;
        for (const OdDbHeaderVariable& v : kOdDbHeaderVariables) byName.emplace(v.name, &v);
        return byName;
    }();
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}
