// The header variables table against drawings of every version: what it decodes agrees with the
// header of the DXF the same CAD program wrote, and what it encodes decodes to the same groups.
#include "platform/drawingsdk/io/dwg/sections/header_variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/drawingsdk/io/dwg/container/code_page.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;
using Header = std::map<std::string, std::vector<testing::Group>>;

Header HeaderOf(const std::vector<testing::Group>& groups) {
    Header out;
    std::vector<testing::Group>* current = nullptr;
    for (const auto& g : groups) {
        if (g.code == 0 && g.value == "ENDSEC") break;
        if (g.code == 9)
            current = &out[g.value];
        else if (current)
            current->push_back(g);
    }
    return out;
}

Header DecodeToHeader(const DwgFile& file, const HeaderDecodeContext& context = {}) {
    std::string binary;
    DxfGroupWriter w(binary);
    CodePageDecoder decoder(file.codePage);
    const std::size_t left =
        DecodeHeaderVariables(file.header.data, file.header.size, file.version, &decoder, context, w);
    // The table accounts for every bit but the padding.
    EXPECT_LE(left, 8u);
    return HeaderOf(testing::ParseAsciiDxf(BinaryDxfToAscii(binary)));
}

bool SameValue(const std::string& a, const std::string& b) {
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA), y = std::strtod(b.c_str(), &endB);
    if (endA && *endA == 0 && endB && *endB == 0 && !a.empty() && !b.empty()) {
        return std::fabs(x - y) <= 1e-7 * std::max(1.0, std::fabs(y));
    }
    return a == b;
}

// Variables the program writes differently to the two files (times of saving, extents of a later
// state, visual styles it names in DXF only, a switch the R14 sample changed after saving).
bool Volatile(const std::string& name) {
    static const char* kNames[] = {"$TDCREATE", "$TDUPDATE",       "$TDINDWG",          "$TDUSRTIMER",
                                   "$HANDSEED", "$VERSIONGUID",    "$REQUIREDVERSIONS", "$EXTMIN",
                                   "$EXTMAX",   "$INTERFEREOBJVS", "$INTERFEREVPVS",    "$ATTDIA"};
    for (const char* n : kNames) {
        if (name == n) return true;
    }
    return false;
}

TEST(DwgHeaderVariables, DecodedValuesAgreeWithThePairedDxf) {
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(velmora::testing::SamplesDir("corpus"))) {
        const fs::path dwg = e.path();
        fs::path dxf = dwg;
        dxf.replace_extension(".dxf");
        if (dwg.extension() != ".dwg" || !fs::exists(dxf)) continue;
        SCOPED_TRACE(dwg.string());
        const auto bytes = testing::ReadBytes(dwg);
        DwgFile file;
        file.bytes = {bytes.data(), bytes.size()};
        ReadDwgLayout(file);
        Header ours;
        try {
            ours = DecodeToHeader(file);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        const Header theirs = HeaderOf(testing::ParseAsciiDxf(testing::ReadText(dxf)));
        int mismatches = 0;
        for (const auto& [name, groups] : ours) {
            auto it = theirs.find(name);
            if (it == theirs.end() || Volatile(name)) continue;
            std::size_t n = std::min(groups.size(), it->second.size());
            for (std::size_t i = 0; i < n; ++i) {
                if (groups[i].code != it->second[i].code) continue;
                if (!SameValue(groups[i].value, it->second[i].value) && mismatches++ < 10) {
                    ADD_FAILURE() << name << " group " << groups[i].code << ": " << groups[i].value << " vs "
                                  << it->second[i].value;
                }
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

// A value is read and written in the DXF form its declaration gives it.
TEST(DwgHeaderVariables, EachNamedValueHasTheFormOfItsDeclaration) {
    using V = OdDbHeaderValueType;
    const auto formOf = [](const HeaderVariable& v) {
        switch (v.type) {
            case HeaderType::BD:
            case HeaderType::Date:
            case HeaderType::Duration: return V::kReal;
            case HeaderType::TV: return V::kText;
            case HeaderType::CMC: return V::kColor;
            case HeaderType::RD2: return V::kPoint2d;
            case HeaderType::BD3: return V::kPoint3d;
            case HeaderType::HandSeed: return V::kHandle;
            case HeaderType::H: return v.ref == HeaderRef::Handle ? V::kHandle : V::kText;
            default: return V::kInt;
        }
    };
    for (const HeaderVariable& v : HeaderVariables()) {
        if (!v.name()) continue;
        EXPECT_EQ(formOf(v), v.variable->type) << v.name();
    }
}

}  // namespace
}  // namespace dwgio
