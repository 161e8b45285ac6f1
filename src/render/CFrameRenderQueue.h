#pragma once
// Model frames asked for during the step (a saucer's beam) and drawn with
// alpha blending once the scene stands, so that they lie over it. The queue
// holds one frame's requests: DrawFrameRenderQueue draws and empties it.
// A request borrows its model and frame node; whoever queues keeps them
// alive until the frame is drawn (the model cache does).
#include "platform/d3dx/D3DXMath.h"

#include <string>
#include <vector>

class CFrameNode;
class CSkinMesh;
class IDirect3DDevice8;

struct CFrameRenderRequest {
    D3DXMATRIX world;
    CSkinMesh* mesh = nullptr;
    CFrameNode* frameNode = nullptr;
    std::string frameName;
    float alpha = 1.0f;
};

extern std::vector<CFrameRenderRequest> g_frameRenderQueue;

void QueueFrameRender(const D3DXMATRIX& world, CSkinMesh* mesh, CFrameNode* frameNode, const char* frameName,
                      float alpha);

// Each request in order: its frame node's tree from the request's matrix
// with materials, or else the named frame of the model at the request's
// alpha; requests without a model are dropped. Blending is on, with the
// source alpha over the scene, while they draw. The queue is empty after.
void DrawFrameRenderQueue(IDirect3DDevice8* device);
