#pragma once
// The version of this build, written here and nowhere else: the bottom bar shows it, the update
// checks compare the services' latest version with it, the account library reports it (and the
// version information the updater sends), and crash records carry it.
#define VELMORA_VERSION "2.3.5"
