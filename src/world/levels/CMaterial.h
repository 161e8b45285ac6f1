#pragma once
// Everything the game knows about one surface, under one lower-case name: how
// it is drawn, how it behaves physically, as a brick, and how it sounds.
#include "platform/d3d8/D3D8Types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class IDirect3DDevice8;
class IDirect3DTexture8;

class CMaterial {
public:
    using StatePair = std::pair<std::int32_t, std::int32_t>;

    // Before a mesh is drawn: the Direct3D material, the textures (frame < 0:
    // animated by time or one per stage; frame >= 0: that frame on stage 0),
    // the before-states and, in the main pass, specular lighting.
    void Apply(IDirect3DDevice8* device, int frame) const;
    // After the mesh: the material again, no textures, the after-states and
    // specular lighting off.
    void Reset(IDirect3DDevice8* device) const;

    // The index of the texture Apply puts on stage 0 for a frame (-1 for none).
    int StageZeroTexture(int frame, DWORD frameTime) const;

    std::string name;
    std::vector<std::string> textureNames;
    std::vector<IDirect3DTexture8*> textures; // aligned with textureNames; null where loading failed
    std::vector<StatePair> beforeStates;
    std::vector<StatePair> afterStates;
    std::uint16_t physicsIndex = 0;
    float density = 1.0f;
    D3DMATERIAL8 d3dMaterial{};
    std::string vertexShader; // stored only: no drawing code selects shaders
    std::string pixelShader;
    int animated = 0;
    int animTime = 100;
    std::string splinter = "None";
    int brickType = 0;
    int brickEnergy = 1;
    int brickScore = 10;
    int exploseDelay = 250;
    float explosePower = 1.0f;
    int exploseType = 0;
    std::string hitSound, deadSound, periodSound, loopSound, dropSound;

    // Made from a model's material by CMaterialManager::CreateFromD3DMaterial:
    // its physics material is made again in every new scene.
    bool fromModel = false;
};
