#pragma once
// The settings and profiles file: display and sound settings, a few totals,
// and the player profiles with their progress. The values live in globals
// named after the file's attributes; a load overwrites only what the file
// holds, so values survive a load of a file that lacks them.
#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"

class kxFormDXElement;

extern std::string currentProfile;
extern std::string currentObject;
extern std::string currentMaterial;
extern int tempNumber;
extern DWORD totalGT;  // ms of play
extern DWORD totalFC;  // steps of play
extern DWORD levelPT;  // ms from level load to level load, over new furthest levels
extern int videoMode;  // display-mode index, -1 = none chosen yet
extern int maxLN;      // furthest level reached (0-based)
extern int lastGS;     // resume point: score, level and lives at the last level start
extern int lastGLe;
extern int lastGLi;

namespace CSettings {

// Furthest level index a profile may claim; a larger stored value counts as 0.
constexpr int MaxLevelNumber = 100;

// S_OK only when the document, its "Settings" element and the profile (the
// given name, else the stored current one) were all found.
HRESULT Load(const char* path, const char* profileName);
// Rewrites the settings and the current profile; a damaged file is kept
// beside it as "<name>.bad" before a new one replaces it. Always S_OK.
HRESULT Save(const char* path);

HRESULT FillProfileList(const char* path, kxFormDXElement* element);
HRESULT AddProfile(const char* path, const char* name);
HRESULT DeleteProfile(const char* path, const char* name);
HRESULT RenameProfile(const char* path, const char* oldName, const char* newName);
HRESULT CheckNewProfileName(const char* path, const char* name);

// The check value stored as "lastS" over the resume point and maxLN.
std::int32_t ResumeCheck(int score, int level, int lives, int furthestLevel);

} // namespace CSettings
