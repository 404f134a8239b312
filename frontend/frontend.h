#pragma once
// The front end: preference file, title and option windows, display modes.
#include "sim/game.h"

// Preference and saved-game file "LK4prefsD" in the per-user preference folder.
void SetPathes(Game& g);
void InitLKprefs(Game& g);
void ReadLKprefs(Game& g);
void ReadLKdata(Game& g);
void WritLKprefs(Game& g);
void WritLKdatas(Game& g);

constexpr const char* kPrefsFile = "LK4prefsD";
constexpr int kPrefsSettingsEnd = 79;  // bytes 0..78 hold the settings
constexpr int kPrefsFileSize = 3150;
