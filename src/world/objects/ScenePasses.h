#pragma once
// The frame's passes over the game objects: the objects themselves, their
// reflection in the floor mirror and their planar shadows. Each object draws
// once, through the actor it calls its own; the caller passes the
// application's switches, since the world does not read the flag word.
//
// The mirror and the shadows draw only inside the floor that the board's
// stencil pass marked with 1 (when the stencil is in use). The mirror leaves
// culling, stencil and clip planes as the frame had them before; the shadow
// pass leaves blending off and depth writes, the depth test and specular on.
#include "platform/base/WinTypes.h"

class CGrObject;

struct ScenePassSwitches {
    bool stencil = false;
    bool drawObjects = true;
    bool mirror = false;
    bool shadows = false;
};

// Depth test and writes on; with drawObjects, each object's Render(ms, ms x 0.01).
void RenderObjects(DWORD ms, bool drawObjects);
// With a shadow caster in its mirror mode and the mirror switched on: the
// objects again under the view reflected in the floor, clipped by clip
// plane 1 (which the frame sets to the floor) and culled the other way.
void RenderMirror(const ScenePassSwitches& switches);
// With a shadow caster in another mode and shadows switched on: each
// object's RenderShadow in a half-transparent black, each floor pixel
// darkened once.
void RenderShadows(const ScenePassSwitches& switches);

// Every debris piece with a model, scaled by its size and its fade; the
// world transform is the frame's again afterwards.
void RenderDebris();

// The shadow material: black, diffuse and ambient alpha this.
constexpr float kShadowAlpha = 0.5915f;

// Points the objects' hooks at the shadow caster: its matrix and its mirror mode.
void ConnectGameObjectsToShadowCaster();
