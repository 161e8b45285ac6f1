#pragma once
// The game's global objects and the folders and paths start-up builds.
// They are all defined in Globals.cpp, in the order they must be constructed
// (and so destroyed in reverse).
#include <string>

#include "platform/base/WinTypes.h"

class kxCharset;
class kxLanguageManager;
class kxFontManager;
class kxFormDXManager;
class kxTrackEditor;
class kxTrackManager;
class kxTextEffectManager;
class CGameConsole;
class CScoreTable;
class CTextTable;
class CSoundManager;

extern std::string g_dataFolder;    // the working directory at start
extern std::string g_userFolder;    // the per-user folder
extern std::string g_scoresPath;
extern std::string g_settingsPath;
extern std::string g_logPath;
extern HWND g_mainWindow;
extern float g_screenAspect;

// The localized key strings: the wide row is filled at start-up; of the
// narrow row only the two font names are replaced.
extern std::u16string g_textScores;
extern std::u16string g_textLevel;
extern std::u16string g_textPause;
extern std::u16string g_textPressAnyKey;
extern std::u16string g_textPressEscape;
extern std::u16string g_textFontName;
extern std::u16string g_textFontNameCommon;
extern std::string g_keyScores;
extern std::string g_keyLevel;
extern std::string g_keyPause;
extern std::string g_keyPressAnyKey;
extern std::string g_keyPressEscape;
extern std::string g_fontName;
extern std::string g_fontNameCommon;

extern kxCharset g_charset;
extern kxLanguageManager g_languageManager;
extern kxFontManager g_fontManager;
extern kxFormDXManager g_formManager;
extern kxTrackEditor g_trackEditor;
extern kxTrackManager g_trackManager;
extern kxTextEffectManager g_textEffectManager;
extern CGameConsole g_console;
extern std::string g_batPicture;
extern CScoreTable g_scoreTable;
extern CSoundManager g_soundManager;
extern CTextTable g_textTable;
