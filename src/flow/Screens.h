#pragma once
// Screen switching and the menu forms.

// Shows the named screen ("None" hides them all).
void ShowScreen(const char* name);
void InitMenuForms();
void UpdateMainMenuPlayerName();
