// Visual, detail view and section view styles: decoded from every corpus DWG into the groups the
// paired DXF has, and written from DXF or DWG of any version into each DWG version, keeping what
// that version holds.
#include <gtest/gtest.h>

#include <regex>

#include <cmath>
#include <fstream>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <set>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_encoder.h"
#include "platform/drawingsdk/io/dwg/dwg_reader.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "platform/drawingsdk/io/dwg/objects/visual_style_fields.h"
#include "platform/drawingsdk/rx/utf8.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

using Services = dwgio::testing::RecordingServices;

constexpr auto& kVersions = dwgio::testing::kSavedVersions;

// The corpus DWG files that have a DXF written by the same CAD program.
std::vector<fs::path> PairedDrawings() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(velmora::testing::SamplesDir("corpus"))) {
        fs::path dxf = e.path();
        dxf.replace_extension(".dxf");
        if (e.path().extension() == ".dwg" && fs::exists(dxf)) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool SameValue(const std::string& a, const std::string& b) {
    char *endA = nullptr, *endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA), y = std::strtod(b.c_str(), &endB);
    if (endA != a.c_str() && *endA == '\0' && endB != b.c_str() && *endB == '\0')
        return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(y));
    auto trim = [](std::string s) { return s.erase(0, s.find_first_not_of(' ')); };
    return trim(a) == trim(b);
}

// The object's own groups after its subclass marker, without extended data.
std::vector<testing::Group> Body(const testing::EntityInfo& e) {
    std::vector<testing::Group> out;
    bool own = false;
    for (const testing::Group& g : e.groups) {
        if (g.code >= 1000) break;
        if (own) out.push_back(g);
        if (g.code == 100) own = true;
    }
    return out;
}

// The DXF files of the corpus were saved by a later release from a later state of their drawing;
// these are the values it changed there (kind, code, stored, written).
struct LaterValue {
    const char* kind;
    int code;
    const char *stored, *written;
};
constexpr LaterValue kLaterValues[] = {
    {"VISUALSTYLE", 177, "2", "3"},  // lighting model of AC1027+ styles
    {"VISUALSTYLE", 72, "2", "3"},   // lighting quality of "Realistic"
    {"VISUALSTYLE", 91, "10", "2"},  // edge style of two styles, at its own code
    {"VISUALSTYLE", 90, "10", "2"},  // and at its generic code of AC1027+
    {"VISUALSTYLE", 90, "2", "3"},   // the lighting model at its generic code of AC1032
};

const std::set<std::string> kStyleKinds = {"VISUALSTYLE", "ACDBDETAILVIEWSTYLE", "ACDBSECTIONVIEWSTYLE"};

bool LaterValueOf(const std::string& kind, int code, const std::string& ours, const std::string& theirs) {
    for (const LaterValue& l : kLaterValues) {
        if (kind == l.kind && code == l.code && SameValue(ours, l.stored) && SameValue(theirs, l.written)) return true;
    }
    return false;
}

TEST(DwgStyles, DecodedGroupsEqualThoseOfThePairedDxf) {
    std::map<std::string, int> compared;
    for (const fs::path& path : PairedDrawings()) {
        SCOPED_TRACE(path.string());
        fs::path dxf = path;
        dxf.replace_extension(".dxf");
        const auto bytes = testing::ReadBytes(path);
        const auto ours =
            testing::ContentsOf(testing::ParseAsciiDxf(BinaryDxfToAscii(ReadDwgAsDxf(bytes.data(), bytes.size()).dxf)));
        const auto theirs = testing::ContentsOf(testing::ParseAsciiDxf(testing::ReadText(dxf)));
        for (const auto& [handle, object] : theirs.objects) {
            if (!kStyleKinds.count(object.type)) continue;
            auto it = ours.objects.find(handle);
            if (it == ours.objects.end()) continue;  // added in the DXF's later state
            EXPECT_EQ(it->second.type, object.type) << handle;
            const auto a = Body(it->second), b = Body(object);
            ASSERT_EQ(a.size(), b.size()) << handle;
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].code, b[i].code) << handle << " group " << i;
                // A true colour's index is the writer's choice; its value follows at 420 to 425.
                const bool trueColorIndex = a[i].code >= 62 && a[i].code <= 67 && i + 1 < b.size() &&
                                            b[i + 1].code >= 420 && b[i + 1].code <= 425;
                if (trueColorIndex || SameValue(a[i].value, b[i].value) ||
                    LaterValueOf(object.type, a[i].code, a[i].value, b[i].value))
                    continue;
                ADD_FAILURE() << object.type << " " << handle << " group " << a[i].code << ": " << a[i].value << " vs "
                              << b[i].value;
            }
            ++compared[object.type];
        }
    }
    EXPECT_GE(compared["VISUALSTYLE"], 30 * 24);
    EXPECT_GE(compared["ACDBDETAILVIEWSTYLE"], 30);
    EXPECT_GE(compared["ACDBSECTIONVIEWSTYLE"], 30);
}

OdDbDatabasePtr ReadDrawing(Services& services, const fs::path& path) {
    OdDbDatabasePtr db = services.createDatabase(false);
    db->readFile(OdString(std::string_view(path.string())));
    return db;
}

std::map<std::uint64_t, VisualStyle> VisualStyles(OdDbDatabase& db) {
    std::map<std::uint64_t, VisualStyle> out;
    db.forEachObject([&](const OdDbObjectId& id) {
        OdDbObjectPtr o = id.isErased() ? OdDbObjectPtr() : id.openObject();
        if (!o || o->dxfName() != OdString(L"VISUALSTYLE")) return;
        const ObjectGroups groups = CaptureGroups(o.get(), OdDb::vAC32);
        out[o->getDbHandle().value()] = ParseVisualStyleGroups(groups.all().Subclass("AcDbVisualStyle"));
    });
    return out;
}

DwgVersion SourceVersion(OdDbDatabase& db) {
    const DwgVersion v = DwgVersionOf(db.originalFileVersion());
    return v == DwgVersion::Unknown ? DwgVersion::R2018 : v;
}

// What both the source's version and the written one hold is the same.
void ExpectSameStyle(const VisualStyle& a, const VisualStyle& b, DwgVersion source, DwgVersion written) {
    const DwgVersion common = std::min(source, written);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.internalOnly, b.internalOnly);
    if (common >= DwgVersion::R2010) {
        EXPECT_EQ(a.lightingModel, b.lightingModel);
    }
    if (source < DwgVersion::R2010 && written < DwgVersion::R2010) {
        EXPECT_EQ(a.applyFlag, b.applyFlag);
    }
    for (int i = 0; i < VisualStylePropertyCount(common); ++i) {
        SCOPED_TRACE("property " + std::to_string(i));
        const VsProperty &p = a.properties[i], &q = b.properties[i];
        switch (kVisualStylePropertyTypes[i].kind) {
            case VsKind::Int: EXPECT_EQ(p.integer, q.integer); break;
            case VsKind::Bool: EXPECT_EQ(p.integer != 0, q.integer != 0); break;
            case VsKind::Text: EXPECT_EQ(p.text, q.text); break;
            case VsKind::Color:
                // AC1015 stores colour indices only.
                if (common < DwgVersion::R2004) {
                    EXPECT_EQ(IndexOfColorWord(p.color), IndexOfColorWord(q.color));
                } else {
                    EXPECT_EQ(p.color, q.color);
                }
                break;
            case VsKind::Real:
                // Brightness is a whole number before AC1024.
                if (i == kVsFaceOpacity || i == kVsFaceSpecular) {
                    EXPECT_DOUBLE_EQ(VisualStyleLevel(a, i, written), VisualStyleLevel(b, i, written));
                } else if (i == 26 && common < DwgVersion::R2010) {
                    EXPECT_EQ(std::lround(p.real), std::lround(q.real));
                } else {
                    EXPECT_DOUBLE_EQ(p.real, q.real);
                }
                break;
        }
        if (common >= DwgVersion::R2010) {
            EXPECT_EQ(p.flags, q.flags);
        }
    }
}

// Detail and section view styles as their groups, without what `common` does not store: colours
// before AC1018, the display name and flags before AC1032.
std::map<std::uint64_t, std::string> ViewStyles(OdDbDatabase& db, DwgVersion common) {
    std::map<std::uint64_t, std::string> out;
    db.forEachObject([&](const OdDbObjectId& id) {
        OdDbObjectPtr o = id.isErased() ? OdDbObjectPtr() : id.openObject();
        if (!o ||
            (o->dxfName() != OdString(L"ACDBDETAILVIEWSTYLE") && o->dxfName() != OdString(L"ACDBSECTIONVIEWSTYLE")))
            return;
        std::string& s = out[o->getDbHandle().value()];
        const ObjectGroups groups = CaptureGroups(o.get(), OdDb::vAC32);
        std::string subclass;
        for (const CapturedGroup& g : groups.groups) {
            if (g.code >= 1000) break;
            if (g.code == 100) subclass = g.text;
            if (subclass.empty() || (common < DwgVersion::R2004 && (g.code == 62 || g.code == 420))) continue;
            if (subclass == "AcDbModelDocViewStyle" && common < DwgVersion::R2018 && (g.code == 300 || g.code == 90))
                continue;
            s += std::to_string(g.code) + "=" +
                 (g.isText ? g.text : std::to_string(g.real) + "/" + std::to_string(g.integer)) + " ";
        }
    });
    return out;
}

constexpr auto& Saved = dwgio::testing::SavedAsDwg;

// Every corpus DXF with visual styles and DWG files of the oldest and newest versions, saved in
// each version and read back: the same styles with the same handles, each with what both the
// source's version and the written one hold. The independent reader
// raises no error flag on the written files.
TEST(DwgStyles, StylesSurviveSavingInEveryVersion) {
    velmora::testing::TempEnvironment env;
    std::vector<fs::path> sources;
    for (const fs::path& dwg : PairedDrawings()) {
        fs::path dxf = dwg;
        dxf.replace_extension(".dxf");
        if (std::regex_search(testing::ReadText(dxf), std::regex("\n *0\r?\nVISUALSTYLE\r?\n"))) sources.push_back(dxf);
    }
    for (const char* name : {"2000/Leader.dwg", "2007/Line.dwg", "2018/Leader.dwg"})
        sources.push_back(velmora::testing::SamplesDir("corpus") / name);
    // Drawings are independent: several are saved at once.
    std::mutex mutex;
    std::vector<fs::path> written;
    std::atomic<int> compared{0}, viewStylesCompared{0};
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        Services services;
        for (std::size_t i = next++; i < sources.size(); i = next++) {
            const fs::path& path = sources[i];
            SCOPED_TRACE(path.string());
            OdDbDatabasePtr db = ReadDrawing(services, path);
            const auto before = VisualStyles(*db);
            EXPECT_FALSE(before.empty());
            for (OdDb::DwgVersion v : kVersions) {
                SCOPED_TRACE(odDbVersionName(v));
                const auto bytes = Saved(*db, v);
                OdDbDatabasePtr back = services.createDatabase(false);
                odDwgRead(*back, bytes.data(), bytes.size(), nullptr);
                const DwgVersion common = std::min(SourceVersion(*db), DwgVersionOf(v));
                const auto viewStyles = ViewStyles(*db, common);
                EXPECT_EQ(ViewStyles(*back, common), viewStyles);
                viewStylesCompared += static_cast<int>(viewStyles.size());
                const auto after = VisualStyles(*back);
                EXPECT_EQ(after.size(), before.size());
                for (const auto& [handle, style] : before) {
                    auto it = after.find(handle);
                    if (it == after.end()) {
                        ADD_FAILURE() << "visual style " << std::hex << handle << " is missing";
                        continue;
                    }
                    SCOPED_TRACE(odWideToUtf8(style.description));
                    ExpectSameStyle(style, it->second, SourceVersion(*db), DwgVersionOf(v));
                    ++compared;
                }
                if (path.parent_path().filename() == "2018" && path.stem() == "Leader") {
                    const fs::path file =
                        env.tempDir() / (path.extension().string().substr(1) + "_" + odDbVersionName(v) + ".dwg");
                    std::ofstream(file, std::ios::binary)
                        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                    std::lock_guard<std::mutex> lock(mutex);
                    written.push_back(file);
                }
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(2u, std::min(8u, std::thread::hardware_concurrency())); ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    EXPECT_GE(compared, 6 * 30 * 24);
    EXPECT_GE(viewStylesCompared, 6 * 30 * 2);

    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    for (const auto& view : testing::ReadWithIndependentDwgReader(written)) {
        SCOPED_TRACE(view.file);
        EXPECT_EQ(view.failure, "");
        EXPECT_EQ(view.error, 0u);
        EXPECT_GT(view.objects, 100u);
    }
}

}  // namespace
}  // namespace dwgio
