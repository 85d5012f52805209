// A drawing marked up with every command keeps its markup through DWG and DXF: in our reader,
// in an independent DXF reader (ezdxf) and in an independent DWG reader.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "commands/markup/markup_placement.h"
#include "commands/testing/markup_drawing.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/gs/gs_modules.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/rx/stream_buf.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using U = ScriptedUserIO;

// Runs one script per command on the same drawing, each at its own coordinates, so later checks
// can tell the results apart by type. The text script answers the colour before the content,
// because that is the order in which ExecuteText asks. The multi-line and area scripts each need a
// right-click to end their list of points; without it the next request would run past the script
// and raise ScriptExhausted.
void markUpWithEveryCommand(MarkupDrawing& drawing) {
    OdStaticRxObject<CCmdSingleLine> line;
    OdStaticRxObject<CCmdMultiLine> multiLine;
    OdStaticRxObject<CCmdPolyline> freeHand;
    OdStaticRxObject<CCmdCircle> circle;
    OdStaticRxObject<CCmdBox> box;
    OdStaticRxObject<CCmdText> text;
    OdStaticRxObject<CCmdDimLine> length;
    OdStaticRxObject<CCmdDimArea> area;
    drawing.run(line, {U::Click({0, 0, 0}), U::Click({10, 0, 0})});
    // Three clicks make two segments, which is why the expected list holds two LINE entries inside
    // a block.
    drawing.run(multiLine, {U::Click({0, 5, 0}), U::Click({5, 10, 0}), U::Click({10, 5, 0}), U::RightClick({0, 0, 0})});
    drawing.run(freeHand, {U::Click({20, 0, 0}), U::Click({30, 5, 0}, {{22, 3, 0}, {26, 4, 0}})});
    drawing.run(circle, {U::Click({50, 50, 0}), U::Click({53, 54, 0})});
    drawing.run(box, {U::Click({0, 60, 0}), U::Click({10, 64, 0})});
    drawing.run(text, {U::Text(L"65280"), U::Text(L"审核"), U::Click({40, 20, 0})});
    // The measured points lie 3 and 4 units apart in x and y, so the length is 5 and the dimension
    // must read 5.00.
    drawing.run(length, {U::Click({0, 30, 0}), U::Click({3, 34, 0}), U::Click({0, 40, 0}, {{1, 38, 0}})});
    drawing.run(area, {U::Click({60, 0, 0}), U::Click({70, 0, 0}), U::Click({70, 10, 0}), U::Click({60, 10, 0}),
                       U::RightClick({0, 0, 0}), U::Click({65, 5, 0})});
}

// "TYPE@layer" of every entity of model space and, for references, of their blocks' entities.
std::multiset<std::string> markupOf(OdDbDatabase& database) {
    // A multiset ignores the order of entities but keeps duplicates, which matter here: two
    // INSERTs and two inner LINEs are expected.
    std::multiset<std::string> out;
    auto space = OdDbBlockTableRecord::cast(database.getModelSpaceId().openObject().get());
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
        OdDbEntityPtr entity = it->entity();
        out.insert(entity->dxfName().toUtf8() + "@" + entity->layer().toUtf8());
        if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(entity.get())) {
            auto block = OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject().get());
            // The two leading spaces keep a block's contents apart from model space entities of
            // the same type. The Python listing below prints the same form, so one expected set
            // serves both.
            for (OdDbObjectIteratorPtr inner = block->newIterator(); !inner->done(); inner->step())
                out.insert("  " + inner->entity()->dxfName().toUtf8() + "@" + inner->entity()->layer().toUtf8());
        }
    }
    return out;
}

// The first INSERT with its two LINEs is the multi-line group; the other, with POLYLINE, HATCH and
// MTEXT, is the area. The dimension's own block is not listed, since only block references are
// opened.
const std::multiset<std::string> kExpected = {
    "LINE@QmDrawLayer",     "INSERT@QmDrawLayer",     "  LINE@QmDrawLayer",  "  LINE@QmDrawLayer",
    "POLYLINE@QmDrawLayer", "CIRCLE@QmDrawLayer",     "TEXT@QmDrawLayer",    "DIMENSION@QmDrawLayer",
    "INSERT@QmDrawLayer",   "  POLYLINE@QmDrawLayer", "  HATCH@QmDrawLayer", "  MTEXT@QmDrawLayer",
    "3DSOLID@QmDrawLayer",
};

// Writes through a memory stream, then copies the bytes to the file in binary mode so that no
// newline is translated. The temporary ofstream closes at the end of its statement, so the file is
// complete when the path is returned.
fs::path save(OdDbDatabase& database, const fs::path& file, OdDb::SaveType type) {
    OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
    database.writeFile(stream.get(), type, OdDb::vAC32);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream->data().data()),
               static_cast<std::streamsize>(stream->data().size()));
    return file;
}

TEST(MarkupRoundTrip, EveryCommandsMarkupSurvivesDwgAndDxf) {
    odgsRegisterModules();  // as the host does at start-up: dimensions are saved with their blocks
    velmora::testing::TempEnvironment env;
    MarkupDrawing drawing;
    markUpWithEveryCommand(drawing);
    // Checked before saving, and fatally, so that a command writing the wrong entities is not
    // mistaken for a loss in the files.
    ASSERT_EQ(markupOf(*drawing.database), kExpected);

    const fs::path dwg = save(*drawing.database, env.tempDir() / "markup.dwg", OdDb::kDwg);
    const fs::path dxf = save(*drawing.database, env.tempDir() / "markup.dxf", OdDb::kDxf);
    for (const fs::path& file : {dwg, dxf}) {
        SCOPED_TRACE(file.filename().string());
        // Each file is read into a database of its own, so nothing from the drawing or the other
        // file can satisfy the comparison.
        OdDbDatabasePtr back = drawing.services.createDatabase(false);
        back->readFile(OdString(std::string_view(file.string())));
        EXPECT_EQ(markupOf(*back), kExpected);
    }

    const fs::path script = env.tempDir() / "list.py";
    // Entity lines carry an '@' and the detail lines do not, which is how the test separates them.
    // The temporary stream is closed by the end of this statement, before Python opens the script.
    std::ofstream(script) << R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    print(e.dxftype() + '@' + e.dxf.layer)
    if e.dxftype() == 'INSERT':
        for inner in doc.blocks[e.dxf.name]:
            print('  ' + inner.dxftype() + '@' + inner.dxf.layer)
for e in doc.modelspace().query('MTEXT TEXT DIMENSION'):
    print(e.dxftype(), repr(e.dxf.get('text', '')))
for e in doc.modelspace().query('DIMENSION'):
    overrides = e.override().dimstyle_attribs
    print('arrows', [overrides.get(name) for name in ('dimblk', 'dimblk1', 'dimblk2', 'dimldrblk')])
    block = doc.blocks[e.dxf.geometry]
    print('block', e.dxf.geometry, ' '.join(sorted(inner.dxftype() for inner in block)),
          [inner.text for inner in block.query('MTEXT')])
    print('block colours', sorted({'%x' % inner.dxf.get('true_color', -1) for inner in block}))
    tags = e.get_xdata_list('ACAD', 'DSTYLE')
    colours = [(tags[i].value, tags[i + 1].code, tags[i + 1].value) for i in range(0, len(tags) - 1, 2)
               if tags[i].value in (176, 177, 178)]
    print('colours', colours)
    print('jog', [(tag.code, tag.value) for tag in e.get_xdata('ACAD_DSTYLE_DIMJAG')],
          'ACAD_DSTYLE_DIMJAG' in doc.appids)
)";
    const auto listed =
        velmora::testing::RunCommand({"/usr/bin/python3", script.string(), dxf.string()}, {.captureErrors = true});
    // A failed ezdxf import or an unreadable DXF raises in Python, which then exits with a nonzero
    // code and stops the test here.
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    std::multiset<std::string> seen;
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find('@') != std::string::npos) seen.insert(line);
    EXPECT_EQ(seen, kExpected) << listed.output;
    EXPECT_NE(listed.output.find("'5.00'"), std::string::npos) << listed.output;
    // The script sorts the type names, so the drawing order within the block does not matter, but
    // the number of each type does.
    EXPECT_NE(listed.output.find("block *D1 LINE LINE LINE MTEXT SOLID SOLID ['5.00']"), std::string::npos)
        << listed.output;
    // the measure's own overrides name no arrow block: the plain arrow whatever the style says
    EXPECT_NE(listed.output.find("arrows ['', '', '', '']"), std::string::npos) << listed.output;
    // its colours are the true green (0xC2 marks a true colour), and so is its picture
    const int32_t green = static_cast<int32_t>(0xC200FF00u);
    // Group code 1071 holds a signed 32-bit integer, so 0xC200FF00 is compared as -1040122112, the
    // way the script prints it.
    const std::string colour = std::to_string(green);
    EXPECT_NE(listed.output.find("colours [(176, 1071, " + colour + "), (177, 1071, " + colour + "), (178, 1071, " +
                                 colour + ")]"),
              std::string::npos)
        << listed.output;
    // The script gathers the colours in a set, so a single element means every entity of the block
    // shares it. Hex printing drops leading zeros, turning 0x00FF00 into ff00; an entity without a
    // true colour would add -1.
    EXPECT_NE(listed.output.find("block colours ['ff00']"), std::string::npos) << listed.output;
    // The closing True says the application name is also registered in the file's table.
    EXPECT_NE(listed.output.find("jog [(1070, 388), (1040, 1.5)] True"), std::string::npos) << listed.output;

    // Stands after the ezdxf checks so that those run even where this reader is not installed.
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader({dwg.string()});
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(views[0].failure.empty()) << views[0].failure;
    // Gives 0 for a type the reader did not report, so the comparison fails with a plain number.
    auto count = [&](const char* type) {
        auto found = views[0].entities.find(type);
        return found == views[0].entities.end() ? 0 : found->second;
    };
    // HATCH lies only in the area's block, so these counts take in block contents as well as model
    // space.
    for (const char* type : {"CIRCLE", "3DSOLID", "HATCH", "TEXT"}) EXPECT_EQ(count(type), 1) << type;
    EXPECT_EQ(count("MTEXT"), 2);  // the area's, and the measurement in the dimension's block
}

}  // namespace
