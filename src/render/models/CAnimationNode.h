#pragma once
// Keyframe animation of one frame: position, scale, rotation or matrix keys
// with times in milliseconds. Animation sets are nodes too (bound to no frame),
// with their animations as children.
#include "platform/d3dx/D3DXMath.h"
#include "render/models/CObject.h"

#include <cstdint>
#include <string>
#include <vector>

class CFrameNode;

struct AnimVectorKey {
    std::uint32_t time = 0;
    float x = 0, y = 0, z = 0;
};

struct AnimRotationKey {
    std::uint32_t time = 0;
    float x = 0, y = 0, z = 0, w = 1; // from the file's w, x, y, z
};

struct AnimMatrixKey {
    std::uint32_t time = 0;
    D3DXMATRIX matrix;
};

class CAnimationNode : public CObject {
public:
    ~CAnimationNode() override;

    // Moves the bound frame to its pose at time (see the algorithm in the
    // source), then every child with the time as reduced by this node.
    void Animate(std::uint32_t time);
    // The nodes whose frame reference is frameName are animated.
    void AnimateFrame(std::uint32_t time, const char* frameName);
    // Walks the siblings (descending only from the last one) for the node of
    // that name and animates it.
    void AnimateByName(std::uint32_t time, const char* name);
    // The same walk for the set, then AnimateFrame on it.
    void AnimateFrameInSet(std::uint32_t time, const char* setName, const char* frameName);
    // frame = root.Find(frameRef) when frameRef is not empty; then every child.
    void BindFrames(CFrameNode& root);

    // The largest last key time over the four kinds.
    void UpdateLastTime();

    std::string name;
    std::vector<AnimVectorKey> positionKeys;
    std::vector<AnimVectorKey> scaleKeys;
    std::vector<AnimRotationKey> rotationKeys;
    std::vector<AnimMatrixKey> matrixKeys;
    std::uint32_t lastTime = 0;
    std::string frameRef = "none";
    CFrameNode* frame = nullptr;

private:
    CAnimationNode* FindInWalk(const char* wanted);
};
