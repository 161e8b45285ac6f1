/*
 * Shows the "Loading" form while work goes on, draws it at once after each change, and hides it
 * when progress reaches 4.
 */
#include "flow/LoadingBar.h"

#include "flow/FlowHooks.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"

namespace {

kxFormDX* g_loadingForm = nullptr;
constexpr float kLoadingDone = 4.0f;

} // namespace

void SetLoadingProgress(float progress)
{
    kxFormDXManager* forms = g_flowHooks.forms;
    if (!forms)
        return;
    // Looked up and shown on the first call, then kept until loading is done.
    if (!g_loadingForm) {
        g_loadingForm = forms->GetForm("Loading");
        if (g_loadingForm)
            forms->Show(g_loadingForm, true);
    }
    if (g_loadingForm) {
        // Values below 1 are fractions and are multiplied by ten, so 0.35 sets 3.5; from 1 up the
        // value is passed on as it is.
        if (kxFormDXElement* bar = g_loadingForm->FindChild("Progress"))
            bar->SetValue(kxVariant(progress < 1.0f ? progress * 10.0f : progress));
        // Start-up loads outside the main loop, so the bar draws itself.
        if (g_flowHooks.drawFormsFrame)
            g_flowHooks.drawFormsFrame();
    }
    if (progress >= kLoadingDone && g_loadingForm) {
        forms->Show(g_loadingForm, false);
        // Forgotten once hidden, so the next loading looks the form up and shows it again.
        g_loadingForm = nullptr;
    }
}
