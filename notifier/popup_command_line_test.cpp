#include "notifier/popup_command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

CPopupCommandLine Parsed(const std::vector<std::wstring>& after_program) {
    std::vector<const wchar_t*> arguments{L"/opt/velmora/VelmoraServerTip"};
    for (const auto& argument : after_program) arguments.push_back(argument.c_str());
    CPopupCommandLine line;
    line.Parse(static_cast<int>(arguments.size()), arguments.data());
    return line;
}

struct OptionCase {
    std::vector<std::wstring> arguments;
    std::wstring name;
    std::optional<std::wstring> value;
};

TEST(PopupCommandLine, OptionsReadAsTheirWholeFirstValue) {
    const std::vector<OptionCase> cases{
        {{L"-tr=/opt/ui"}, L"tr", L"/opt/ui"},
        {{L"-tr", L"/opt/ui"}, L"tr", L"/opt/ui"},
        {{L"--tr", L"/opt/ui"}, L"tr", L"/opt/ui"},
        {{L"---tr=/opt/ui"}, L"tr", L"/opt/ui"},
        {{L"-name=a=b"}, L"name", L"a=b"},
        {{L"-x", L"-5"}, L"x", L"-5"},  // a number is a value, even with a '-'
        {{L"-x", L"-y"}, L"x", std::nullopt},
        {{L"-cadpath", L"3D.dwg"}, L"cadpath", L"3D.dwg"},
        {{L"-title", L"A", L"-title", L"B"}, L"title", L"A"},
        {{L"-TR", L"/opt/ui"}, L"tr", std::nullopt},  // names are case-sensitive
        {{L"-title", L"Two words"}, L"title", L"Two words"},
        {{L"-", L"x"}, L"-", L"x"},
        {{L"-title="}, L"title", L""},    // present, empty
        {{L"-tr"}, L"tr", std::nullopt},  // last on the line: a flag
        {{L"-tr", L"-exepath", L"/opt/v"}, L"tr", std::nullopt},
    };
    for (const auto& c : cases) {
        const CPopupCommandLine line = Parsed(c.arguments);
        const std::wstring shown = c.arguments.front() + L" … asked " + c.name;
        EXPECT_EQ(line.GetOptionText(c.name), c.value) << std::string(shown.begin(), shown.end());
        auto stream = line.GetOptionValue(c.name);
        EXPECT_EQ(!stream.fail(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(stream.str(), *c.value);
        }
    }
}

TEST(PopupCommandLine, AskedNamesLoseTheirDashes) {
    const CPopupCommandLine line = Parsed({L"-tr", L"/opt/ui"});
    for (const wchar_t* name : {L"tr", L"-tr", L"--tr"}) EXPECT_EQ(line.GetOptionText(name), L"/opt/ui");
}

TEST(PopupCommandLine, FlagsAndPositionalsAreKeptApart) {
    const CPopupCommandLine line = Parsed({L"5", L"abc", L"-x", L"-y"});
    EXPECT_EQ(line.Positionals(), (std::vector<std::wstring>{L"/opt/velmora/VelmoraServerTip", L"5", L"abc"}));
    EXPECT_EQ(line.Flags(), (std::set<std::wstring>{L"x", L"y"}));
    EXPECT_EQ(line.RawArguments().size(), 5u);
}

TEST(PopupCommandLine, AParseReplacesTheLastOne) {
    CPopupCommandLine line = Parsed({L"-tr", L"/opt/ui", L"-z"});
    const wchar_t* again[] = {L"/p", L"-exepath", L"/opt/v"};
    line.Parse(3, again);
    EXPECT_FALSE(line.GetOptionText(L"tr"));
    EXPECT_TRUE(line.Flags().empty());
    EXPECT_EQ(line.GetOptionText(L"exepath"), L"/opt/v");
}

}  // namespace
