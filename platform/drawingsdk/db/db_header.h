#pragma once
// Header variables: all of them kept in file order as group lists ($ACADVER, $EXTMIN, ...),
// with typed reads and writes of declared variables (db_header_variables.h), whose group codes
// and defaults they take from the declaration.

#include <cstdint>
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
        ++changes_;
    }
    // Grows with every variable set or removed.
    std::uint64_t changeCount() const { return changes_; }

    // The value, or the declared default when the drawing has none.
    double getDouble(std::string_view name) const;
    int64_t getInt(std::string_view name) const;
    std::string getString(std::string_view name) const;
    OdGePoint3d getPoint(std::string_view name) const;
    // The value, or `fallback` where a caller means something other than the declared default.
    double getDouble(std::string_view name, double fallback) const;
    int64_t getInt(std::string_view name, int64_t fallback) const;
    std::string getString(std::string_view name, std::string_view fallback) const;
    OdGePoint3d getPoint(std::string_view name, const OdGePoint3d& fallback) const;

    // Under the declared group code; an undeclared name is an eInvalidInput error.
    void setDouble(std::string_view name, double value);
    void setInt(std::string_view name, int64_t value);
    void setString(std::string_view name, std::string_view value);
    void setPoint(std::string_view name, const OdGePoint3d& value);
    // Gives the variable its declared default.
    void setDefault(std::string_view name);

private:
    std::vector<Variable> vars_;
    std::unordered_map<std::string, size_t> index_;
    std::uint64_t changes_ = 0;
};
