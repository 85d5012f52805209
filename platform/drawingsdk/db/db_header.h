#pragma once
// Header variables: all of them kept in file order as group lists ($ACADVER, $EXTMIN, ...),
// with typed reads and writes for the ones the kernel uses.

#include <string>
#include <unordered_map>

#include "platform/drawingsdk/db/dxf_filer.h"

class OdDbHeader {
public:
    struct Variable {
        std::string name;  // with its '$'
        OdDbKeptGroups groups;
    };

    const std::vector<Variable>& variables() const { return vars_; }
    const Variable* find(std::string_view name) const;
    // The variable's groups, replacing its old ones (added at the end when new).
    void set(std::string_view name, OdDbKeptGroups groups);
    void remove(std::string_view name);
    void clear() {
        vars_.clear();
        index_.clear();
    }

    double getDouble(std::string_view name, double dflt = 0) const;
    int64_t getInt(std::string_view name, int64_t dflt = 0) const;
    std::string getString(std::string_view name, std::string_view dflt = {}) const;
    OdGePoint3d getPoint(std::string_view name, const OdGePoint3d& dflt = OdGePoint3d()) const;

    void setDouble(std::string_view name, int code, double value);
    void setInt(std::string_view name, int code, int64_t value);
    void setString(std::string_view name, int code, std::string_view value);
    void setPoint(std::string_view name, int code, const OdGePoint3d& value, bool withZ = true);

private:
    std::vector<Variable> vars_;
    std::unordered_map<std::string, size_t> index_;
};
