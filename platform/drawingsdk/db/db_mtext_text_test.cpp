#include "platform/drawingsdk/db/db_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(MTextText, InlineCodesAreTakenOut) {
    const struct {
        const wchar_t* contents;
        const wchar_t* text;
    } cases[] = {
        {L"plain", L"plain"},
        {L"{\\fSimSun|b0|i0|c134;中文}\\Pnext", L"中文\nnext"},
        {L"\\H2.5x;\\C1;red \\Lunder\\l", L"red under"},
        {L"1\\S1/2; inch \\S3#4; and \\S+0.1^-0.2;", L"11/2 inch 3/4 and +0.1-0.2"},
        {L"a\\\\b\\{c\\}\\~d", L"a\\b{c} d"},
        {L"\\U+00C4 \\U+zz", L"Ä U+zz"},
        {L"\\A1;aligned\\", L"aligned\\"},
    };
    for (const auto& c : cases) {
        OdSmartPtr<OdDbMText> mtext = OdDbMText::createObject();
        mtext->setContents(c.contents);
        EXPECT_EQ(mtext->text(), OdString(c.text)) << OdString(c.contents).toUtf8();
    }
}

}  // namespace
