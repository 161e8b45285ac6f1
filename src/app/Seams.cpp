#include "app/Seams.h"

#include "app/AppFlags.h"
#include "app/GraphicsDevice.h"

namespace seam {

void RenderFrame(DWORD)
{
    gfx::Clear(HasAppFlag(AppFlag::Stencil), 0xFF000000);
    if (SUCCEEDED(gfx::BeginScene()))
        gfx::EndScene();
    gfx::Present();
}

void UpdateGameRules() {}
void kxDebrisManager_Update(DWORD) {}
void kxDebrisManager_ReleaseAll() {}
bool HasBat() { return false; }
void CBat_MoveByMouse(float) {}
void CBat_Fire() {}
void OnTrackObjectMoved(void*, void*) {}

} // namespace seam
