#pragma once
// A GUI element of a form, found by paths of child names.
#include "platform/base/WinTypes.h"

class kxFormDXElement {
public:
    kxFormDXElement();
    virtual ~kxFormDXElement();

    // The descendant at the path of child names; null when there is none.
    kxFormDXElement* FindElement(const char* path);

    // The element's value as text (a list element appends a name it does
    // not hold yet).
    void SetValue(const char* text);
    void SetEnabled(bool enabled);
    void SetFontColor(DWORD color);
    void SetFocus();
};

// A form: the root element of a form file.
class kxFormDX : public kxFormDXElement {
public:
    bool IsShown() const;
};
