#pragma once
// The main window's link to the online services: the account component's library and pages,
// the update check and the advert library's bridge.

#include "mainwindow/main_window/account_link.h"

AccountLink MakeOnlineAccountLink();
