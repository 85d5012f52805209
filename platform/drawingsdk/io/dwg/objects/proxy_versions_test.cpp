// Objects of classes the reader does not know, read from DWG as the proxies the CAD program's
// DXF twins show, and carried by saves into every version that can hold their data.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"
#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using dwgio::ProxyData;

std::string Hex(const std::string& bytes) {
    std::string out;
    char digits[3];
    for (char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

// One line per proxy: handle, class, data version word (- where the file names none), graphics,
// data and text bits, references.
std::string Line(std::uint64_t handle, const ProxyData& p) {
    std::ostringstream out;
    out << std::hex << std::uppercase << handle << std::dec << " class=" << p.classId << " version=";
    if (p.hasVersion)
        out << (p.dwgVersion | p.maintenance << 16);
    else
        out << "-";
    if (!p.graphics.empty()) out << " graphics=" << Hex(p.graphics);
    out << " data=" << p.data.bits << ":" << Hex(p.data.bytes) << " strings=" << p.strings.bits << ":"
        << Hex(p.strings.bytes) << " refs=";
    for (const auto& [code, referenced] : p.references)
        out << code << ":" << std::hex << std::uppercase << referenced << std::dec << ",";
    return out.str();
}

// The proxies of a DXF file read straight from its group pairs, bits past each size cleared, but
// for their graphics.
std::map<std::uint64_t, std::string> TwinProxies(const fs::path& dxf) {
    static const char* const kScript = R"(
import sys
lines = open(sys.argv[1], encoding='utf-8', errors='replace').read().splitlines()
pairs = [(int(lines[i]), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]
def trimmed(text, bits):
    data = bytearray.fromhex(text)[:(bits + 7) // 8]
    if bits % 8:
        data[-1] &= (0xFF00 >> (bits % 8)) & 0xFF
    return data.hex().upper()
i = 0
while i < len(pairs):
    code, value = pairs[i]
    i += 1
    if code != 0 or not value.startswith('ACAD_PROXY_'):
        continue
    handle, groups = '', []
    while i < len(pairs) and pairs[i][0] != 0:
        groups.append(pairs[i])
        i += 1
    handle = next(v for c, v in groups if c == 5)
    start = next(n for n, (c, v) in enumerate(groups) if c == 100 and v.startswith('AcDbProxy'))
    p = {'version': None, 'graphics': '', 'data': '', 'strings': '', 'refs': ''}
    into, sizes = None, {}
    for c, v in groups[start + 1:]:
        if c == 91: p['class'] = v
        elif c == 95: p['version'] = int(v)
        elif c == 71: p['version'] = int(v) | (p['version'] or 0)
        elif c == 97: p['version'] = (p['version'] or 0) | int(v) << 16
        elif c in (92, 160): into = 'graphics'
        elif c in (93, 161): into, sizes['data'] = 'data', int(v)
        elif c == 162: into, sizes['strings'] = 'strings', int(v)
        elif c in (310, 311) and into: p[into] += v
        elif c in (330, 340, 350, 360):
            p['refs'] += '%d:%s,' % (c, v.upper())
            into = None
    for k in ('data', 'strings'):
        p[k] = trimmed(p[k], sizes.get(k, 0))
    version = '-' if p['version'] is None else str(p['version'])
    print('%s class=%s version=%s data=%d:%s strings=%d:%s refs=%s' % (
        handle.upper(), p['class'], version, sizes.get('data', 0), p['data'],
        sizes.get('strings', 0), p['strings'], p['refs']))
)";
    std::istringstream lines(velmora::testing::RunCommand({"/usr/bin/python3", "-c", kScript, dxf.string()}).output);
    std::map<std::uint64_t, std::string> out;
    for (std::string line; std::getline(lines, line);)
        out[std::stoull(line.substr(0, line.find(' ')), nullptr, 16)] = line;
    return out;
}

struct Proxy {
    bool entity = false;
    ProxyData data;
};

std::map<std::uint64_t, Proxy> ProxiesOf(OdDbDatabase& db) {
    std::map<std::uint64_t, Proxy> out;
    db.forEachObject([&](const OdDbObjectId& id) {
        OdDbObjectPtr o = id.openObject();
        if (!o) return;
        const std::string type = o->dxfName().toUtf8();
        if (type != "ACAD_PROXY_ENTITY" && type != "ACAD_PROXY_OBJECT") return;
        Proxy p{type == "ACAD_PROXY_ENTITY", {}};
        const dwgio::ObjectGroups groups = dwgio::CaptureGroups(o.get(), OdDb::vAC32);
        std::string why;
        EXPECT_TRUE(
            dwgio::ProxyDataOf(groups.all().Subclass(p.entity ? "AcDbProxyEntity" : "AcDbProxyObject"), p.data, why))
            << why;
        out[o->getDbHandle().value()] = p;
    });
    return out;
}

OdDbDatabasePtr Read(dwgio::testing::RecordingServices& services, const fs::path& file) {
    OdDbDatabasePtr db = services.createDatabase(false);
    db->readFile(OdString(std::string_view(file.string())));
    return db;
}

// Custom entities and objects of another application, read from an AC1027 file with a DXF twin:
// class, data version, data bits, texts and references as the twin's. (Their graphics are not
// compared: the CAD program drew some anew for the DXF file.)
TEST(ProxyVersions, ProxiesReadFromDwgAsTheTwinHoldsThem) {
    const fs::path corpus = velmora::testing::SamplesDir("corpus/2013");
    const auto twin = TwinProxies(corpus / "gh109_1.dxf");
    ASSERT_EQ(twin.size(), 26u);
    dwgio::testing::RecordingServices services;
    OdDbDatabasePtr db = Read(services, corpus / "gh109_1.dwg");
    std::map<std::uint64_t, std::string> ours;
    for (auto [handle, p] : ProxiesOf(*db)) {
        p.data.graphics.clear();
        ours[handle] = Line(handle, p.data);
    }
    EXPECT_EQ(ours, twin);
}

// Each version's save holds every proxy whose data it can hold (texts kept apart, from AC1021 on,
// need such a file), with the same class, version, graphics, data and references; the others are
// named in the save's warning. The independent reader opens every save.
TEST(ProxyVersions, SavesCarryProxiesIntoEveryVersionHoldingTheirData) {
    struct Case {
        const char* file;
        std::size_t proxies;
    };
    const Case cases[] = {{"2013/gh109_1.dwg", 26}, {"2007/ATMOS-DC22S.dwg", 17}, {"2018/Dynblocks.dwg", 114}};
    velmora::testing::TempEnvironment env;
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    std::vector<fs::path> saves;
    std::vector<int> proxyEntities;  // per save, as our reader reads it back
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dwgio::testing::RecordingServices services;
        OdDbDatabasePtr db = Read(services, corpus / c.file);
        const auto source = ProxiesOf(*db);
        ASSERT_EQ(source.size(), c.proxies);
        for (OdDb::DwgVersion v : dwgio::testing::kSavedVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            services.warnings.clear();
            saves.push_back(dwgio::testing::SavedAsDwgFile(*db, v, env.tempDir(), corpus / c.file));
            std::string warnings;
            for (const std::string& w : services.warnings) warnings += w + "\n";
            OdDbDatabasePtr back = Read(services, saves.back());
            const auto saved = ProxiesOf(*back);
            bool leftOut = false;
            proxyEntities.push_back(0);
            for (const auto& [handle, p] : saved) proxyEntities.back() += p.entity ? 1 : 0;
            for (const auto& [handle, p] : source) {
                const auto it = saved.find(handle);
                if (p.data.strings.bits != 0 && v < OdDb::vAC21) {
                    EXPECT_TRUE(it == saved.end()) << std::hex << handle;
                    leftOut = true;
                    continue;
                }
                ASSERT_TRUE(it != saved.end()) << std::hex << handle << " missing; the save said: " << warnings;
                ProxyData expected = p.data;
                // What the save left out is not pointed at.
                for (auto& [code, referenced] : expected.references) {
                    if (back->getOdDbObjectId(OdDbHandle(referenced)).isNull()) referenced = 0;
                }
                EXPECT_EQ(it->second.entity, p.entity);
                EXPECT_EQ(Line(handle, it->second.data), Line(handle, expected));
            }
            EXPECT_EQ(leftOut, warnings.find("ACAD_PROXY") != std::string::npos) << warnings;
        }
    }

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(saves);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(saves[i].filename().string());
        EXPECT_EQ(views[i].failure, "");
        EXPECT_EQ(views[i].error & dwgio::testing::kIndependentCritical, 0u) << views[i].error;
        const auto it = views[i].entities.find("ACAD_PROXY_ENTITY");
        EXPECT_EQ(it == views[i].entities.end() ? 0 : it->second, proxyEntities[i]);
    }
}

}  // namespace
