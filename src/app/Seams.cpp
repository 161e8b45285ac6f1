#include "app/Seams.h"

#include "app/AppFlags.h"
#include "app/Globals.h"
#include "app/GraphicsDevice.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/forms/kxFormDXManager.h"

namespace seam {

void RenderFrame(DWORD)
{
    gfx::Clear(HasAppFlag(AppFlag::Stencil), 0xFF000000);
    if (SUCCEEDED(gfx::BeginScene())) {
        // The interface over the (not yet drawn) scene, in the frame's
        // order: captions, the shown forms, then the text both queued, and
        // the cursor over everything.
        g_textEffectManager.Render();
        if (g_formManager.GetShownFormCount() > 0)
            g_formManager.Render();
        g_fontManager.Flush();
        g_formManager.RenderCursor();
        gfx::EndScene();
    }
    gfx::Present();
}


} // namespace seam
