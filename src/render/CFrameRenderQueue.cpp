/*
 * Plays back queued model frames in the order they were asked for, as later ones blend over
 * earlier ones. Matrix, name and alpha are copied into the request, so only the mesh and node must
 * outlive the call that queued them.
 */
#include "render/CFrameRenderQueue.h"

#include "platform/d3d8/D3D8.h"
#include "render/models/CFrameNode.h"
#include "render/models/CSkinMesh.h"

std::vector<CFrameRenderRequest> g_frameRenderQueue;

void QueueFrameRender(const D3DXMATRIX& world, CSkinMesh* mesh, CFrameNode* frameNode, const char* frameName,
                      float alpha)
{
    CFrameRenderRequest request;
    request.world = world;
    request.mesh = mesh;
    request.frameNode = frameNode;
    // A std::string may not be built from null, so a missing name becomes an empty one.
    request.frameName = frameName ? frameName : "";
    request.alpha = alpha;
    g_frameRenderQueue.push_back(std::move(request));
}

void DrawFrameRenderQueue(IDirect3DDevice8* device)
{
    if (g_frameRenderQueue.empty())
        return;
    if (device) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Set here rather than taken from whatever pass ran before: the very
        // first frame has had no particle pass to leave them.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        for (const CFrameRenderRequest& r : g_frameRenderQueue) {
            if (!r.mesh)
                continue;
            if (r.frameNode) {
                // Done right before the draw, since one node may be queued twice with different
                // matrices.
                r.frameNode->UpdateCombined(r.world);
                r.frameNode->Draw(device);
            } else {
                r.mesh->DrawFrameAlpha(device, r.world, r.frameName.c_str(), r.alpha);
            }
        }
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    // Emptied even without a device, so that borrowed pointers do not stay into the next frame.
    g_frameRenderQueue.clear();
}
