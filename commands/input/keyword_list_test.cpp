/*
 * Checks keyword parsing, answer lookup and prompt items, mostly through tables of strings that
 * Parsed() turns into a fresh list per row. The rows fix the edge cases: missing global words,
 * empty parts between commas, ties between keywords, and scripts with and without case.
 */
#include "commands/input/keyword_list.h"

#include <gtest/gtest.h>

#include "platform/drawingsdk/ed/ed_input_errors.h"

namespace {

KeywordList Parsed(const wchar_t* keywords) {
    KeywordList list;
    list.parse(keywords);
    return list;
}

TEST(KeywordListTest, ParsesLocalAlternateAndGlobalForms) {
    struct Case {
        const wchar_t* keywords;
        std::vector<std::vector<OdString>> entries;  // local, alternate, global
    };
    // With A B _X the single global word goes to A, and B keeps its local name. In A _X,Skipped Y
    // Z the words Y and Z find no entry left and are dropped.
    const Case cases[] = {
        {L"Yes No", {{L"Yes", L"", L"Yes"}, {L"No", L"", L"No"}}},
        {L"Ja,Yes Nein,No _Yes No", {{L"Ja", L"Yes", L"Yes"}, {L"Nein", L"No", L"No"}}},
        {L"A B _X", {{L"A", L"", L"X"}, {L"B", L"", L"B"}}},
        {L"A _X,Skipped Y Z", {{L"A", L"", L"X"}}},
        {L"  Tab\tWord my_name ", {{L"Tab\tWord", L"", L"Tab\tWord"}, {L"my_name", L"", L"my_name"}}},
        {L"a,,b", {{L"a", L"", L"a"}, {L"b", L"", L"b"}}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        const KeywordList list = Parsed(c.keywords);
        // ASSERT stops the test here, because the loop below indexes the expected entries by the
        // parsed size.
        ASSERT_EQ(list.size(), static_cast<int>(c.entries.size())) << c.keywords;
        for (int i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list.at(i).localKeyword, c.entries[i][0]) << c.keywords;
            EXPECT_EQ(list.at(i).alternateForm, c.entries[i][1]) << c.keywords;
            EXPECT_EQ(list.at(i).globalKeyword, c.entries[i][2]) << c.keywords;
        }
    }
    EXPECT_THROW(Parsed(L"Yes No").at(2), OdError_InvalidIndex);
    // The capital X sits at index 1 in eXit; Undo starts with its capital, which gives 0.
    EXPECT_EQ(Parsed(L"eXit Undo").at(0).localAbbreviationStart, 1);
    EXPECT_EQ(Parsed(L"eXit Undo").at(1).localAbbreviationStart, 0);
}

TEST(KeywordListTest, AnswersNameTheFirstEntryTheyLead) {
    struct Case {
        const wchar_t* keywords;
        const wchar_t* answer;
        int index;
    };
    // xi matches the tail Xit of eXit, while ndo fails since no abbreviation starts there. For
    // Close Cancel, c takes the earlier entry and ca is needed to reach the second.
    const Case cases[] = {
        {L"Yes No", L"y", 0},
        {L"Yes No", L"YE", 0},
        {L"Yes No", L"no", 1},
        {L"Yes No", L"yess", -1},
        {L"Yes No", L"", -1},
        {L"eXit Undo", L"x", 0},
        {L"eXit Undo", L"xi", 0},
        {L"eXit Undo", L"e", 0},
        {L"eXit Undo", L"ex", 0},
        {L"eXit Undo", L"ndo", -1},
        {L"Ja,Yes Nein,No _Yes No", L"y", 0},
        {L"Close Cancel", L"c", 0},
        {L"Close Cancel", L"ca", 1},
        // Case folds by Unicode's rules, not ASCII's; scripts without case match as typed.
        {L"Ärger Öl", L"ö", 1},
        {L"Σίγμα", L"σί", 0},
        {L"删除 撤销", L"撤", 1},
        {L"删除 撤销", L"撤销了", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.keywords).find(c.answer), c.index) << c.keywords << " / " << c.answer;
}

TEST(KeywordListTest, CheckRaisesTheGlobalKeywordOfAMatch) {
    const KeywordList list = Parsed(L"Ja,Yes Nein,No _Yes No");
    EXPECT_NO_THROW(list.check(L""));
    EXPECT_NO_THROW(list.check(L"maybe"));
    try {
        // nei leads Nein, the local word of entry 1, yet the exception carries the global word No.
        list.check(L"nei");
        FAIL() << "a keyword answer passed";
    } catch (const OdEdKeyword& keyword) {
        EXPECT_EQ(keyword.keywordIndex(), 1);
        EXPECT_EQ(keyword.keyword(), L"No");
    }
}

TEST(KeywordListTest, PromptItemsAreReadBetweenTheBrackets) {
    EXPECT_EQ(PromptKeywordItem(L"Pick [Left/Right]", 0), L"Left");
    EXPECT_EQ(PromptKeywordItem(L"Pick [Left/Right]", 1), L"Right");
    EXPECT_EQ(PromptKeywordItem(L"Pick [Left/Right]", 2), L"");
    // A bracket at the very start counts as no list, hence the empty item.
    EXPECT_EQ(PromptKeywordItem(L"[Left/Right]", 0), L"");
    EXPECT_EQ(PromptKeywordItem(L"Pick", 0), L"");
}

}  // namespace
