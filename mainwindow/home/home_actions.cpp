/*
 * Binds the actions of the page and its rows to the application's operations. The braces fill the
 * structs by position, so the lambdas must keep the order of the members; the controller's
 * instance is fetched at each call.
 */
#include "mainwindow/home/home_actions.h"

#include "app/controller/bll_main.h"
#include "app/controller/file_pick.h"

HistoryRowActions ControllerRowActions() {
    return {
        [](const std::wstring& path) { return CBllMain::Instance()->OpenFile(path); },
        [](const std::wstring& path) { RevealInExplorer(path); },
        [](const std::wstring& path) { CBllMain::Instance()->RemoveFromHistory(path); },
    };
}

HomeActions ControllerHomeActions() {
    return {
        [] { CBllMain::Instance()->OpenFilesByDialog(); },
        [](const std::vector<std::wstring>& paths) { CBllMain::Instance()->OpenDroppedFiles(paths); },
        [] { CBllMain::Instance()->ShowConvertWindow(); },
        ControllerRowActions(),
    };
}
