#include "ui/forms/kxFormDXElement.h"

kxFormDXElement::kxFormDXElement() = default;
kxFormDXElement::~kxFormDXElement() = default;

kxFormDXElement* kxFormDXElement::FindElement(const char*)
{
    return nullptr;
}

void kxFormDXElement::SetValue(const char*) {}
void kxFormDXElement::SetEnabled(bool) {}
void kxFormDXElement::SetFontColor(DWORD) {}
void kxFormDXElement::SetFocus() {}

bool kxFormDX::IsShown() const
{
    return false;
}
