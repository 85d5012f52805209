#include "platform/drawingsdk/db/db_header.h"

#include "platform/drawingsdk/db/db_header_variables.h"
#include "platform/drawingsdk/rx/od_error.h"

const OdDbHeader::Variable* OdDbHeader::find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &vars_[it->second];
}

void OdDbHeader::set(std::string_view name, OdDbKeptGroups groups) {
    ++changes_;
    std::string key(name);
    auto it = index_.find(key);
    if (it != index_.end()) {
        vars_[it->second].groups = std::move(groups);
        return;
    }
    index_.emplace(key, vars_.size());
    vars_.push_back({std::move(key), std::move(groups)});
}

void OdDbHeader::remove(std::string_view name) {
    auto it = index_.find(std::string(name));
    if (it == index_.end()) return;
    ++changes_;
    size_t pos = it->second;
    vars_.erase(vars_.begin() + static_cast<long>(pos));
    index_.clear();
    for (size_t i = 0; i < vars_.size(); ++i) index_.emplace(vars_[i].name, i);
}

namespace {

const OdDbHeaderVariable& declared(std::string_view name) {
    const OdDbHeaderVariable* v = odDbFindHeaderVariable(name);
    if (!v) throw OdError(eInvalidInput, OdString(L"no header variable is named ") + OdString(name));
    return *v;
}

OdGePoint3d defaultPoint(std::string_view name) {
    const OdDbHeaderVariable* v = odDbFindHeaderVariable(name);
    return v ? OdGePoint3d(v->value[0], v->value[1], v->value[2]) : OdGePoint3d();
}

OdDbKeptGroup group(int code, OdDxfType type) {
    OdDbKeptGroup g;
    g.code = static_cast<int16_t>(code);
    g.type = type;
    return g;
}

}  // namespace

double OdDbHeader::getDouble(std::string_view name) const {
    const OdDbHeaderVariable* v = odDbFindHeaderVariable(name);
    return getDouble(name, v ? v->value[0] : 0.0);
}

int64_t OdDbHeader::getInt(std::string_view name) const {
    const OdDbHeaderVariable* v = odDbFindHeaderVariable(name);
    return getInt(name, v ? static_cast<int64_t>(v->value[0]) : 0);
}

std::string OdDbHeader::getString(std::string_view name) const {
    const OdDbHeaderVariable* v = odDbFindHeaderVariable(name);
    return getString(name, v ? v->text : "");
}

OdGePoint3d OdDbHeader::getPoint(std::string_view name) const { return getPoint(name, defaultPoint(name)); }

double OdDbHeader::getDouble(std::string_view name, double fallback) const {
    const Variable* v = find(name);
    if (!v || v->groups.empty()) return fallback;
    const auto& g = v->groups.front();
    return g.type == OdDxfType::kDouble ? g.real : static_cast<double>(g.integer);
}

int64_t OdDbHeader::getInt(std::string_view name, int64_t fallback) const {
    const Variable* v = find(name);
    if (!v || v->groups.empty()) return fallback;
    const auto& g = v->groups.front();
    return g.type == OdDxfType::kDouble ? static_cast<int64_t>(g.real) : g.integer;
}

std::string OdDbHeader::getString(std::string_view name, std::string_view fallback) const {
    const Variable* v = find(name);
    if (!v || v->groups.empty()) return std::string(fallback);
    return v->groups.front().text;
}

OdGePoint3d OdDbHeader::getPoint(std::string_view name, const OdGePoint3d& fallback) const {
    const Variable* v = find(name);
    if (!v || v->groups.empty()) return fallback;
    OdGePoint3d p = fallback;
    for (const auto& g : v->groups) {
        if (g.type != OdDxfType::kDouble) continue;
        int axis = (g.code / 10) % 10 - 1;
        if (g.code < 10) continue;
        if (axis == 0)
            p.x = g.real;
        else if (axis == 1)
            p.y = g.real;
        else if (axis == 2)
            p.z = g.real;
    }
    return p;
}

void OdDbHeader::setDouble(std::string_view name, double value) {
    OdDbKeptGroup g = group(declared(name).code, OdDxfType::kDouble);
    g.real = value;
    set(name, {g});
}

void OdDbHeader::setInt(std::string_view name, int64_t value) {
    const int code = declared(name).code;
    OdDbKeptGroup g = group(code, odDxfCodeType(code));
    g.integer = value;
    set(name, {g});
}

void OdDbHeader::setString(std::string_view name, std::string_view value) {
    const int code = declared(name).code;
    OdDbKeptGroup g = group(code, odDxfCodeType(code));
    g.text = std::string(value);
    set(name, {g});
}

void OdDbHeader::setPoint(std::string_view name, const OdGePoint3d& p) {
    const OdDbHeaderVariable& v = declared(name);
    OdDbKeptGroups gs;
    double c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < (v.type == OdDbHeaderValueType::kPoint2d ? 2 : 3); ++i) {
        OdDbKeptGroup g = group(v.code + 10 * i, OdDxfType::kDouble);
        g.real = c[i];
        gs.push_back(g);
    }
    set(name, std::move(gs));
}

void OdDbHeader::setDefault(std::string_view name) {
    const OdDbHeaderVariable& v = declared(name);
    switch (v.type) {
        case OdDbHeaderValueType::kInt:
        case OdDbHeaderValueType::kColor: setInt(name, static_cast<int64_t>(v.value[0])); break;
        case OdDbHeaderValueType::kReal: setDouble(name, v.value[0]); break;
        case OdDbHeaderValueType::kPoint2d:
        case OdDbHeaderValueType::kPoint3d: setPoint(name, OdGePoint3d(v.value[0], v.value[1], v.value[2])); break;
        case OdDbHeaderValueType::kText:
        case OdDbHeaderValueType::kHandle: setString(name, v.text); break;
    }
}
