#pragma once
// Screen switching and the menu forms. Every screen is a form of the form
// manager, loaded from "Data/Menu" on first use; ShowScreen is the one
// operation that switches between them. Screen names are compared exactly,
// forms looked up without regard to case. A form or element a screen's file
// lacks is skipped.
#include <string>

class kxFormDX;
class kxFormDXElement;

extern kxFormDX* g_currentForm;
extern int g_pageOffset; // the rank before the high-score page, a multiple of 12

// The rows of one high-score page.
constexpr int kScoresPerPage = 12;

// Shows the named screen ("None" hides them all).
void ShowScreen(const char* name);
void InitMenuForms();
void UpdateMainMenuPlayerName();
void ShowVolumes(kxFormDXElement* form);
void ShowChosenBat(kxFormDXElement* form);
int ShowProfileSelection();
void UpdateHighScorePaging();
// The level panel of a level-selection screen: buttons, diamonds, medals, cups.
void UpdateLevelPanel(kxFormDXElement* panel);
// The form of that name, loaded on first use, or null.
kxFormDX* FindForm(const char* name);
