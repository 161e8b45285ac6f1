/*
 * Hands a click on a named element straight to OnFormEvent, failing when the form or element is
 * absent.
 */
#include "FlowFixture.h"

#include "flow/OnFormEvent.h"

namespace flowtest {

void FlowTest::Click(const char* form, const char* path)
{
    kxFormDX* f = forms.GetForm(form);
    ASSERT_NE(f, nullptr) << form;
    kxFormDXElement* e = f->FindChild(path);
    ASSERT_NE(e, nullptr) << path;
    OnFormEvent(f, e, EventClicked, nullptr);
}

} // namespace flowtest
