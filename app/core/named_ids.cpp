/*
 * Registers each row of the compile-time name table with the application, passing names as owned
 * strings.
 */
#include "app/core/named_ids.h"

#include <string>

#include "platform/soui/application.h"

void AddNamedElementIds(SOUI::SApplication& app) {
    for (const auto& row : kNamedElementIds) app.AddNamedId(std::wstring(row.name), row.id);
}
