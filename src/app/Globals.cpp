// Every global object of the game that this program defines, in the order of
// construction the game relies on; C++ constructs the definitions of one file
// in order and destroys them in reverse. Managers built on another manager
// take it in their constructor, so it must stand above them here.
#include "app/Globals.h"

#include "app/LogFile.h"
#include "app/MouseInput.h"
#include "app/Settings.h"
#include "console/CGameConsole.h"
#include "render/kxTextureManagerDX.h"
#include "render/particles/kxParticleManagerDX.h"
#include "scores/CScoreTable.h"
#include "sound/CSoundManager.h"
#include "tracks/kxTrackEditor.h"
#include "tracks/kxTrackManager.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/forms/kxFormDXManager.h"
#include "ui/text/CTextTable.h"
#include "ui/text/kxCharset.h"
#include "ui/text/kxLanguageManager.h"

std::string g_dataFolder;
std::string g_userFolder;
std::string g_scoresPath;
std::string g_settingsPath;
std::string g_logPath;
HWND g_mainWindow = nullptr;
float g_screenAspect = 0.0f;

// 1. the mouse reader (only zeroed; its release runs at exit)
CDirectInput g_mouse;
// 2. the current profile name
std::string currentProfile;
// 3. the log
CLogFile g_log;
// 4. the localized key strings
std::u16string g_textScores = u"Scores";
std::u16string g_textLevel = u"Level";
std::u16string g_textPause = u"Pause";
std::u16string g_textPressAnyKey = u"PressAnyKey";
std::u16string g_textPressEscape = u"PressEscape";
std::u16string g_textFontName = u"FontName";
std::u16string g_textFontNameCommon = u"FontNameCommon";
std::string g_keyScores = "Scores";
std::string g_keyLevel = "Level";
std::string g_keyPause = "Pause";
std::string g_keyPressAnyKey = "PressAnyKey";
std::string g_keyPressEscape = "PressEscape";
std::string g_fontName = "FontName";
std::string g_fontNameCommon = "FontNameCommon";
// 5. the interface and engine managers
kxCharset g_charset;
kxLanguageManager g_languageManager(g_charset);
kxFontManager g_fontManager(g_charset);
kxFormDXManager g_formManager(g_languageManager);
kxTrackEditor g_trackEditor(g_fontManager);
kxTrackManager g_trackManager;
kxTextEffectManager g_textEffectManager;
// (the command queue, debris and the engine texture cache are defined by
// their own subsystems)
kxParticleManagerDX g_particleManager(&g_textureManagerDX);
CGameConsole g_console;
// 7. the chosen bat picture; the console's current object and material
std::string g_batPicture = "Raketka-01.jpg";
std::string currentObject = "None";
std::string currentMaterial = "None";
// 8. the high-score table, the sound manager and the localized texts
CScoreTable g_scoreTable;
CSoundManager g_soundManager;
CTextTable g_textTable;
