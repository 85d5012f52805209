/*
 * Checks member order by comparing whole strings, since parsing into nlohmann::json would sort the
 * members and hide a wrong order, and checks escaping by parsing the output back.
 */
#include "online/page_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/text_conversion.h"

namespace {

TEST(PageJsonTest, MembersComeInEachPagesOrder) {
    struct Case {
        std::wstring json;
        std::wstring expected;
    };
    const Case cases[] = {
        {LoginPageJson(L"u1", L"dark"), LR"({"u_id":"u1","theme":"dark","dev":"soui"})"},
        {UserCenterPageJson(L"u1", L"dark", true), LR"({"theme":"dark","dev":"soui","u_id":"u1","device_login":"1"})"},
        {UserCenterPageJson(L"u1", L"dark", false), LR"({"theme":"dark","dev":"soui","u_id":"u1","device_login":"0"})"},
        {AboutPageJson(L"u1", L"dark"), LR"({"dev":"soui","theme":"dark","u_id":"u1"})"},
        {FeedbackPageJson(L"u1", L"panda", L"isNothing"),
         LR"({"u_id":"u1","theme":"panda","dev":"soui","session_id":"isNothing"})"},
        {RegisterPageJson(L"default"), LR"({"u_id":"","theme":"default","dev":"soui"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.json, c.expected);
}

TEST(PageJsonTest, AQuoteInAValueCannotAddAMember) {
    const std::wstring hostile = L"x\",\"dev\":\"evil\\";
    for (const std::wstring& json : {LoginPageJson(hostile, L"默认"), AboutPageJson(hostile, L"默认"),
                                     UserCenterPageJson(hostile, L"默认", false)}) {
        // parse throws on malformed text, so broken escaping fails here before the members are
        // compared.
        const auto parsed = nlohmann::json::parse(W2Utf8(json));
        EXPECT_EQ(parsed.at("u_id"), W2Utf8(hostile));
        EXPECT_EQ(parsed.at("dev"), "soui");
        EXPECT_EQ(parsed.at("theme"), "默认");  // written as it is, not as \u escapes
        EXPECT_NE(json.find(L"默认"), std::wstring::npos);
    }
}

}  // namespace
