#pragma once
// The compact JSON objects the account pages are addressed with, each with its members in a
// fixed order. Every value is escaped, so a user id or theme name holding a quote or backslash
// stays one value and cannot add members of its own.

#include <string>

std::wstring LoginPageJson(const std::wstring& userId, const std::wstring& theme);
std::wstring UserCenterPageJson(const std::wstring& userId, const std::wstring& theme, bool deviceLogin);
// Members in name order: "dev", "theme", "u_id".
std::wstring AboutPageJson(const std::wstring& userId, const std::wstring& theme);
std::wstring FeedbackPageJson(const std::wstring& userId, const std::wstring& theme, const std::wstring& sessionId);
std::wstring RegisterPageJson(const std::wstring& theme);
