#pragma once
// A filer that passes groups on but leaves out references to objects the file does not hold
// (kinds its version has no place for), each with the name that labels it in a dictionary or an
// extended record, so that the file never points to an object it lacks.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/drawingsdk/db/dxf_filer.h"

class DxfLeftOutReferences : public OdDbDxfFiler {
public:
    DxfLeftOutReferences(OdDbDxfFiler& out, const std::unordered_set<uint64_t>& leftOut)
        : out_(out), leftOut_(leftOut) {}

    OdDb::DwgVersion dwgVersion() const override { return out_.dwgVersion(); }
    void wrString(int code, std::string_view utf8) override;
    void wrDouble(int code, double value) override;
    void wrInt16(int code, int16_t value) override;
    void wrInt32(int code, int32_t value) override;
    void wrInt64(int code, int64_t value) override;
    void wrBool(int code, bool value) override;
    void wrBinaryHex(int code, std::string_view hex) override;
    void wrOneLineText(int code, std::string_view utf8) override;
    // Writes a label held back in case a left-out reference followed it.
    void flushLabel();

private:
    OdDbDxfFiler& out_;
    const std::unordered_set<uint64_t>& leftOut_;
    std::optional<std::pair<int, std::string>> label_;  // a dictionary entry's or record item's name
};
