// State blocks put every touched state back to what it was before the block.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/kxStateBlockDX.h"

namespace {

class StateBlocks : public rendertest::RenderTest {
protected:
    // Reads the device itself and not the block's records, so the tests see what was really set.
    DWORD Rs(D3DRENDERSTATETYPE state)
    {
        DWORD v = 0;
        device->GetRenderState(state, &v);
        return v;
    }
    DWORD Tss(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD v = 0;
        device->GetTextureStageState(stage, type, &v);
        return v;
    }
};

// Only the first change of a state records its old value. Lighting starts at 1 and is set to 0, 1
// and 0; Restore must bring back the 1 from before the block.
TEST_F(StateBlocks, RestoreGivesTheValueBeforeTheFirstChange)
{
    kxStateBlockDX block(device);
    block.SetRenderState(D3DRS_LIGHTING, 0);
    block.SetRenderState(D3DRS_LIGHTING, 1);
    block.SetRenderState(D3DRS_LIGHTING, 0);
    block.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    block.SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    EXPECT_EQ(Rs(D3DRS_LIGHTING), 0u);
    block.Restore();
    EXPECT_EQ(Rs(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(Tss(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(Tss(1, D3DTSS_MAGFILTER), DWORD(D3DTEXF_POINT));
    EXPECT_TRUE(block.savedRenderStates.empty());
    // A second restore has nothing left to do.
    device->SetRenderState(D3DRS_LIGHTING, 0);
    // The list was emptied by the first Restore, so the 0 set directly on the device must stay.
    block.Restore();
    EXPECT_EQ(Rs(D3DRS_LIGHTING), 0u);
}

TEST_F(StateBlocks, DestructorRestores)
{
    {
        // The inner scope ends the block's life before the check, with no call to Restore.
        kxStateBlockDX block(device);
        block.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    EXPECT_EQ(Rs(D3DRS_ZWRITEENABLE), 1u);
}

// A state whose old value can't be read must not be recorded, or Restore would write back a
// meaningless value. A block on a null device has to report failure instead of crashing.
TEST_F(StateBlocks, FailedReadSavesNothing)
{
    kxStateBlockDX block(device);
    EXPECT_EQ(block.SaveRenderState(static_cast<D3DRENDERSTATETYPE>(0xFFFFFFFF)), D3DERR_INVALIDCALL);
    EXPECT_TRUE(block.savedRenderStates.empty());
    kxStateBlockDX none(nullptr);
    EXPECT_TRUE(FAILED(none.SetRenderState(D3DRS_LIGHTING, 0)));
}

} // namespace
