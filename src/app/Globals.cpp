// The global objects of the game that only the program itself defines. Each
// takes its place in the one construction order of foundation/GlobalOrder.h,
// beside the globals that their own subsystems define.
#include "app/Globals.h"
#include "foundation/GlobalOrder.h"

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
CDirectInput g_mouse QVX_GLOBAL_ORDER(Mouse);
// 2. the current profile name
std::string currentProfile QVX_GLOBAL_ORDER(CurrentProfile);
// 3. the log
CLogFile g_log QVX_GLOBAL_ORDER(Log);
// 4. the localized key strings
std::u16string g_textScores QVX_GLOBAL_ORDER(KeyStrings) = u"Scores";
std::u16string g_textLevel QVX_GLOBAL_ORDER(KeyStrings) = u"Level";
std::u16string g_textPause QVX_GLOBAL_ORDER(KeyStrings) = u"Pause";
std::u16string g_textPressAnyKey QVX_GLOBAL_ORDER(KeyStrings) = u"PressAnyKey";
std::u16string g_textPressEscape QVX_GLOBAL_ORDER(KeyStrings) = u"PressEscape";
std::u16string g_textFontName QVX_GLOBAL_ORDER(KeyStrings) = u"FontName";
std::u16string g_textFontNameCommon QVX_GLOBAL_ORDER(KeyStrings) = u"FontNameCommon";
std::string g_keyScores QVX_GLOBAL_ORDER(KeyStrings) = "Scores";
std::string g_keyLevel QVX_GLOBAL_ORDER(KeyStrings) = "Level";
std::string g_keyPause QVX_GLOBAL_ORDER(KeyStrings) = "Pause";
std::string g_keyPressAnyKey QVX_GLOBAL_ORDER(KeyStrings) = "PressAnyKey";
std::string g_keyPressEscape QVX_GLOBAL_ORDER(KeyStrings) = "PressEscape";
std::string g_fontName QVX_GLOBAL_ORDER(KeyStrings) = "FontName";
std::string g_fontNameCommon QVX_GLOBAL_ORDER(KeyStrings) = "FontNameCommon";
// 5. the interface and engine managers
kxCharset g_charset QVX_GLOBAL_ORDER(Charset);
kxLanguageManager g_languageManager QVX_GLOBAL_ORDER(LanguageManager)(g_charset);
kxFontManager g_fontManager QVX_GLOBAL_ORDER(FontManager)(g_charset);
kxFormDXManager g_formManager QVX_GLOBAL_ORDER(FormManager)(g_languageManager);
kxTrackEditor g_trackEditor QVX_GLOBAL_ORDER(TrackEditor)(g_fontManager);
kxTrackManager g_trackManager QVX_GLOBAL_ORDER(TrackManager);
kxTextEffectManager g_textEffectManager QVX_GLOBAL_ORDER(TextEffectManager);
// (the command queue and the engine texture cache, which come between these,
// are defined by their own subsystems)
kxParticleManagerDX g_particleManager QVX_GLOBAL_ORDER(ParticleManager)(&g_textureManagerDX);
CGameConsole g_console QVX_GLOBAL_ORDER(Console)(&g_fontManager, &g_formManager);
// 7. the chosen bat picture; the console's current object and material
std::string g_batPicture QVX_GLOBAL_ORDER(WorldLists) = "Raketka-01.jpg";
std::string currentObject QVX_GLOBAL_ORDER(WorldLists) = "None";
std::string currentMaterial QVX_GLOBAL_ORDER(WorldLists) = "None";
// 8. the high-score table, the sound manager and the localized texts
CScoreTable g_scoreTable QVX_GLOBAL_ORDER(ScoreTable);
CSoundManager g_soundManager QVX_GLOBAL_ORDER(SoundManager);
CTextTable g_textTable QVX_GLOBAL_ORDER(TextTable);
