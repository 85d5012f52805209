#include "platform/drawingsdk/db/db_header.h"

const OdDbHeader::Variable* OdDbHeader::find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &vars_[it->second];
}

void OdDbHeader::set(std::string_view name, OdDbKeptGroups groups) {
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
    size_t pos = it->second;
    vars_.erase(vars_.begin() + static_cast<long>(pos));
    index_.clear();
    for (size_t i = 0; i < vars_.size(); ++i) index_.emplace(vars_[i].name, i);
}

double OdDbHeader::getDouble(std::string_view name, double dflt) const {
    const Variable* v = find(name);
    if (!v || v->groups.empty()) return dflt;
    const auto& g = v->groups.front();
    return g.type == OdDxfType::kDouble ? g.real : static_cast<double>(g.integer);
}

int64_t OdDbHeader::getInt(std::string_view name, int64_t dflt) const {
    const Variable* v = find(name);
    if (!v || v->groups.empty()) return dflt;
    const auto& g = v->groups.front();
    return g.type == OdDxfType::kDouble ? static_cast<int64_t>(g.real) : g.integer;
}

std::string OdDbHeader::getString(std::string_view name, std::string_view dflt) const {
    const Variable* v = find(name);
    if (!v || v->groups.empty()) return std::string(dflt);
    return v->groups.front().text;
}

OdGePoint3d OdDbHeader::getPoint(std::string_view name, const OdGePoint3d& dflt) const {
    const Variable* v = find(name);
    if (!v || v->groups.empty()) return dflt;
    OdGePoint3d p = dflt;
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

namespace {
OdDbKeptGroup group(int code, OdDxfType type) {
    OdDbKeptGroup g;
    g.code = static_cast<int16_t>(code);
    g.type = type;
    return g;
}
}  // namespace

void OdDbHeader::setDouble(std::string_view name, int code, double value) {
    OdDbKeptGroup g = group(code, OdDxfType::kDouble);
    g.real = value;
    set(name, {g});
}

void OdDbHeader::setInt(std::string_view name, int code, int64_t value) {
    OdDbKeptGroup g = group(code, odDxfCodeType(code));
    g.integer = value;
    set(name, {g});
}

void OdDbHeader::setString(std::string_view name, int code, std::string_view value) {
    OdDbKeptGroup g = group(code, odDxfCodeType(code));
    g.text = std::string(value);
    set(name, {g});
}

void OdDbHeader::setPoint(std::string_view name, int code, const OdGePoint3d& p, bool withZ) {
    OdDbKeptGroups gs;
    double c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < (withZ ? 3 : 2); ++i) {
        OdDbKeptGroup g = group(code + 10 * i, OdDxfType::kDouble);
        g.real = c[i];
        gs.push_back(g);
    }
    set(name, std::move(gs));
}
