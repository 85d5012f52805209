// Drawings rewritten by another program while they are read: a program saving over the file,
// a copy or a sync tool cuts it short and writes it again. Each read gives the drawing as it was,
// whole, or a read failure that says so; none ends the process.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "drawing/cad_data.h"
#include "drawing/oda_mgr.h"
#include "foundation/text_conversion.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "testing/child_process.h"
#include "testing/many_lines_drawing.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 200000;

int ModelSpaceEntities(const OdDbDatabasePtr& db) {
    OdDbObjectPtr object = db->getModelSpaceId().openObject();
    auto* space = dynamic_cast<OdDbBlockTableRecord*>(object.get());
    return space ? static_cast<int>(space->entityIds().size()) : -1;
}

TEST(ChangingFileRead, ADrawingRewrittenWhileReadIsReadWholeOrFailsWithAReason) {
    g_OdaMgr.Init();
    velmora::testing::TempEnvironment env;
    const fs::path source = env.tempDir() / "source.dxf";
    const fs::path drawing = env.tempDir() / "plan.dxf";
    velmora::testing::WriteManyLinesDxf(source, kLines);  // reading it takes a while

    // The viewer and the batch conversion read through the host's file stream; the benchmark
    // and the kernel's own callers by name.
    const struct {
        const char* how;
        std::function<OdDbDatabasePtr(std::wstring& error)> read;
    } readers[] = {
        {"viewer",
         [&](std::wstring& error) {
             CCadData data;
             if (!data.ReadDrawingFile(Utf82W(drawing.string()))) error = data.GetErrorText();
             return data.GetDatabase();
         }},
        {"kernel",
         [&](std::wstring& error) {
             OdDbDatabasePtr db = g_OdaMgr.createDatabase(false);
             try {
                 db->readFile(OdString(Utf82W(drawing.string())));
             } catch (const OdError& e) {
                 error = e.description().str();
                 return OdDbDatabasePtr();
             }
             return db;
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.how);
        // As it was before another program touched it.
        fs::copy_file(source, drawing, fs::copy_options::overwrite_existing);
        {
            std::wstring error;
            const OdDbDatabasePtr db = reader.read(error);
            ASSERT_TRUE(db) << "the drawing did not read while nothing changed it: " << W2Utf8(error);
            EXPECT_EQ(ModelSpaceEntities(db), kLines);
        }
        // Another program cuts the file short and writes it again, over and over, until it is told
        // to stop or this test ends. Told, it ends after a whole rewrite: killed, a truncate or cat
        // it had started would go on and cut the next case's copy short.
        const fs::path stop = env.tempDir() / "stop";
        velmora::testing::ChildProcess rewriter(
            "/bin/sh",
            {"-c",
             "while [ ! -e \"$4\" ] && kill -0 \"$3\" 2>/dev/null; do truncate -s 4096 \"$1\"; cat \"$2\" > \"$1\"; done",
             "rewriter", drawing.string(), source.string(), std::to_string(::getpid()), stop.string()});
        int whole = 0, refused = 0;
        for (int i = 0; i < 12; ++i) {
            std::wstring error;
            const OdDbDatabasePtr db = reader.read(error);
            if (db) {
                EXPECT_EQ(ModelSpaceEntities(db), kLines) << "a read that succeeded gave part of the drawing";
                ++whole;
            } else {
                EXPECT_FALSE(error.empty()) << "a failed read said nothing";
                ++refused;
            }
        }
        std::ofstream{stop};
        rewriter.Wait();
        fs::remove(stop);
        EXPECT_EQ(whole + refused, 12);
    }
    g_OdaMgr.Uninit();
}

}  // namespace
