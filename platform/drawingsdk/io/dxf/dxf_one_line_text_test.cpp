// The values of one-line texts (TEXT, ATTDEF, ATTRIB) with line breaks and carets come back as
// they were from every kind of file this kernel writes, and ezdxf reads the same values from our
// DXF files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

dbtest::Services& services() {
    static dbtest::Services s;
    return s;
}

fs::path testData() { return velmora::testing::SourceTree() / "platform/drawingsdk/io/dxf/testdata"; }

// The texts of the model space's TEXT and ATTDEF and of its block reference's ATTRIB, in order.
std::vector<OdDbText*> oneLineTexts(OdDbDatabase& db, std::vector<OdDbObjectPtr>& keep) {
    std::vector<OdDbText*> texts;
    OdSmartPtr<OdDbBlockTableRecord> model = db.getModelSpaceId().safeOpenObject();
    auto add = [&](const OdDbObjectId& id) {
        keep.push_back(id.openObject());
        if (OdSmartPtr<OdDbText> text = OdDbText::cast(keep.back().get())) texts.push_back(text.get());
    };
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
        add(it->objectId());
        if (OdSmartPtr<OdDbBlockReference> insert = OdDbBlockReference::cast(keep.back().get()))
            for (const OdDbObjectId& id : insert->attributeIds()) add(id);
    }
    return texts;
}

std::vector<std::string> valuesOf(OdDbDatabase& db) {
    std::vector<OdDbObjectPtr> keep;
    std::vector<std::string> values;
    for (OdDbText* text : oneLineTexts(db, keep)) values.push_back(text->textString().toUtf8());
    return values;
}

std::string written(OdDbDatabase& db, OdDb::SaveType type, OdDb::DwgVersion version) {
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    db.writeFile(stream.get(), type, version);
    return std::string(stream->data().begin(), stream->data().end());
}

TEST(DxfOneLineText, BreaksAndCaretsComeBackFromEveryFileKind) {
    const std::string kValues[] = {
        "上\n下",     // a line break, the way a label from a measurement holds it
        "x\r\n",      // CR LF at the end
        "\r",         // a lone carriage return
        "x^2",        // a caret before a character caret notation does not use
        "a^Jb",       // the characters caret notation writes for a line break
        "^",          // a caret at the end
        "^ ",         // what caret notation writes for a caret
        "\t^@^\n^^",  // a tab, carets in a row
    };
    const struct {
        OdDb::SaveType type;
        OdDb::DwgVersion version;
        const char* name;
    } kFiles[] = {
        {OdDb::kDxf, OdDb::vAC15, "r2000.dxf"},  {OdDb::kDxf, OdDb::vAC32, "r2018.dxf"},
        {OdDb::kDxb, OdDb::vAC32, "binary.dxf"}, {OdDb::kDwg, OdDb::vAC15, "r2000.dwg"},
        {OdDb::kDwg, OdDb::vAC32, "r2018.dwg"},
    };
    velmora::testing::TempEnvironment env;
    std::vector<fs::path> dxfFiles;
    std::vector<std::string> dxfValues;
    int n = 0;
    for (const std::string& value : kValues) {
        SCOPED_TRACE(nlohmann::json(value).dump());
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services(), testData() / "one_line_texts.dxf");
        {
            std::vector<OdDbObjectPtr> keep;
            const std::vector<OdDbText*> texts = oneLineTexts(*db, keep);
            ASSERT_EQ(texts.size(), 3u);
            for (OdDbText* text : texts) {
                text->upgradeOpen();
                text->setTextString(OdString(std::string_view(value)));
            }
        }
        for (const auto& file : kFiles) {
            SCOPED_TRACE(file.name);
            const fs::path path = env.root() / (std::to_string(n++) + "_" + file.name);
            std::ofstream(path, std::ios::binary) << written(*db, file.type, file.version);
            OdDbDatabasePtr back = dbtest::ReadDrawingFile(services(), path);
            EXPECT_EQ(valuesOf(*back), std::vector<std::string>(3, value));
            if (file.type != OdDb::kDwg) {
                dxfFiles.push_back(path);
                dxfValues.push_back(value);
            }
        }
    }

    // ezdxf keeps the value as the file holds it; its own caret decoding gives the text.
    const fs::path script = env.root() / "one_line_texts.py";
    std::ofstream(script) << R"(import json, re, sys
import ezdxf
from ezdxf.tools.text import caret_decode
unescape = lambda t: re.sub(r'\\U\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), t)
for path in sys.argv[1:]:
    msp = ezdxf.readfile(path).modelspace()
    texts = [e for e in msp if e.dxftype() in ('TEXT', 'ATTDEF')]
    texts += [a for i in msp.query('INSERT') for a in i.attribs]
    print(json.dumps({'file': path, 'values': [unescape(caret_decode(t.dxf.text)) for t in texts]}))
)";
    const std::vector<nlohmann::json> rows = velmora::testing::EzdxfRows(script, dxfFiles);
    ASSERT_EQ(rows.size(), dxfFiles.size()) << "ezdxf did not answer for every file";
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]["file"].get<std::string>());
        EXPECT_EQ(rows[i]["values"].get<std::vector<std::string>>(), std::vector<std::string>(3, dxfValues[i]));
    }
}

}  // namespace
