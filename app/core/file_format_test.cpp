/*
 * Checks the format table and the four queries over it against fixed expected values. Both tests
 * read the one shared table through a const reference and the queries return vectors of their own,
 * so neither test can alter what the other sees. Row positions and counts are written out, so
 * adding or moving a table row means updating them here.
 */
#include "app/core/file_format.h"

#include <gtest/gtest.h>

namespace {

// Reduces rows to their labels, since CFileFormat has no operator== to compare whole rows with.
std::vector<std::wstring> Descriptions(const std::vector<CFileFormat>& rows) {
    std::vector<std::wstring> texts;
    for (const CFileFormat& row : rows) texts.push_back(row.description);
    return texts;
}

TEST(FileFormatTable, RowsAndQueries) {
    const FileFormatTable& table = GetFormatTable();
    ASSERT_EQ(table.size(), 20u);
    // Compares addresses, not contents: a second call must hand back the same table, not a rebuilt
    // one.
    EXPECT_EQ(&table, &GetFormatTable());
    // Versions follow the labels within each save type.
    EXPECT_EQ(table[0].description, L"R2000-R2003 DWG");
    EXPECT_EQ(table[0].version, 23);
    EXPECT_EQ(table[10].description, L"R2013-R2017 ASCII DXF");
    EXPECT_EQ(table[10].version, 31);
    EXPECT_EQ(table[10].save_type, 1);
    EXPECT_EQ(table[17].description, L"R2018-R2022 Binary DXF");
    EXPECT_EQ(table[17].extension, L"dxf");
    EXPECT_EQ(table[17].save_type, 2);

    std::vector<CFileFormat> save_as = GetSaveAsFormats(table);
    // Two of the 20 rows drop out: ASCII DWF, writable but with save type -1, and pdf, which
    // cannot be saved.
    EXPECT_EQ(save_as.size(), 18u);
    EXPECT_EQ(Descriptions(GetSaveTypeFormats(table)),
              (std::vector<std::wstring>{L"R2018-R2022 DWG", L"R2018-R2022 ASCII DXF", L"R2018-R2022 Binary DXF"}));
    EXPECT_EQ(Descriptions(GetOutputTypeFormats(table)),
              (std::vector<std::wstring>{L"ASCII DWF", L"R2018-R2022 DWG", L"R2018-R2022 ASCII DXF",
                                         L"R2018-R2022 Binary DXF"}));
    std::vector<std::wstring> open;
    for (const CFileFormat& row : GetOpenExtensions(table)) open.push_back(row.extension);
    EXPECT_EQ(open, (std::vector<std::wstring>{L"dwg", L"dxf", L"dwf", L"pdf"}));
    // ASCII and binary DXF share the extension dxf, so the earliest row in the table stands for
    // both.
    EXPECT_EQ(GetOpenExtensions(table)[1].description, L"R2000-R2003 ASCII DXF");
}

TEST(FileFormatTable, PdfIsReadNeverWritten) {
    const FileFormatTable& table = GetFormatTable();
    for (const auto& rows : {GetSaveAsFormats(table), GetSaveTypeFormats(table), GetOutputTypeFormats(table)}) {
        for (const CFileFormat& row : rows) EXPECT_NE(row.extension, L"pdf");
    }
    EXPECT_TRUE(table.back().can_open);
    EXPECT_FALSE(table.back().can_save);
}

}  // namespace
