#include "platform/drawingsdk/db/db_handle.h"

#include <array>
#include <cstring>

#include "platform/drawingsdk/db/od_db.h"

bool OdDbHandle::parse(std::string_view hex, OdDbHandle& out) {
    out = OdDbHandle();
    while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\r' || hex.back() == '\t')) hex.remove_suffix(1);
    while (!hex.empty() && (hex.front() == ' ' || hex.front() == '\t')) hex.remove_prefix(1);
    if (hex.empty() || hex.size() > 16) return false;
    // Every object read names a handle or two: a table lookup per digit rather than three ranges.
    static constexpr auto kDigits = [] {
        std::array<int8_t, 256> digits{};
        digits.fill(-1);
        for (int d = 0; d < 10; ++d) digits['0' + d] = static_cast<int8_t>(d);
        for (int d = 0; d < 6; ++d) digits['a' + d] = digits['A' + d] = static_cast<int8_t>(10 + d);
        return digits;
    }();
    uint64_t v = 0;
    for (char c : hex) {
        const int d = kDigits[static_cast<unsigned char>(c)];
        if (d < 0) return false;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    out = OdDbHandle(v);
    return true;
}

std::string OdDbHandle::ascii() const {
    char buf[17];
    int n = 0;
    uint64_t v = value_;
    do {
        buf[n++] = "0123456789ABCDEF"[v & 0xF];
        v >>= 4;
    } while (v);
    std::string s(n, '0');
    for (int i = 0; i < n; ++i) s[i] = buf[n - 1 - i];
    return s;
}

const char* odDbVersionName(OdDb::DwgVersion version) {
    switch (version) {
        case OdDb::vAC09: return "AC1009";
        case OdDb::vAC12: return "AC1012";
        case OdDb::vAC14: return "AC1014";
        case OdDb::vAC15: return "AC1015";
        case OdDb::vAC18: return "AC1018";
        case OdDb::vAC21: return "AC1021";
        case OdDb::vAC24: return "AC1024";
        case OdDb::vAC27: return "AC1027";
        case OdDb::vAC32: return "AC1032";
        default: return "";
    }
}

OdDb::DwgVersion odDbVersionFromName(const char* name, unsigned length) {
    static const struct {
        const char* text;
        OdDb::DwgVersion v;
    } known[] = {{"AC1006", OdDb::vAC09}, {"AC1009", OdDb::vAC09}, {"AC1012", OdDb::vAC12}, {"AC1014", OdDb::vAC14},
                 {"AC1015", OdDb::vAC15}, {"AC1018", OdDb::vAC18}, {"AC1021", OdDb::vAC21}, {"AC1024", OdDb::vAC24},
                 {"AC1027", OdDb::vAC27}, {"AC1032", OdDb::vAC32}};
    if (length == 6)
        for (const auto& k : known)
            if (std::memcmp(k.text, name, 6) == 0) return k.v;
    // Older releases (AC1002..AC1004) read like R12.
    if (length == 6 && std::memcmp(name, "AC100", 5) == 0) return OdDb::vAC09;
    return OdDb::kDHL_Unknown;
}
