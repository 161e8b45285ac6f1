#pragma once
// The profile dialogs of the form event handler: the list "selectprofile"
// and the dialogs "addprofile", "renameprofile" and "deleteprofile", with
// their enable rules, the Enter key, the double click and hover colours.
class kxFormDXElement;

// Each returns true when it handled the event (the handler goes on anyway).
void ProfileHover(kxFormDXElement* root, kxFormDXElement* element, int event);
void ProfileDoubleClick(kxFormDXElement* root, kxFormDXElement* element);
void ProfileTextInput(kxFormDXElement* root, kxFormDXElement* element);
void ProfileClick(kxFormDXElement* element);

// Opens "addprofile" with an empty focused name and both buttons disabled
// (the first start, and after the last profile was deleted).
void AskForProfileName();
