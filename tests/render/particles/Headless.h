#pragma once
// Effects driven without a device: a description read from one element, an
// instance of it, fixed steps and a fill into memory.
#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/kxRef.h"
#include "platform/runtime/Random.h"
#include "render/particles/kxParticleInstanceDX.h"

namespace particletest {

inline kxRefPtr<kxParticleDesc> ReadDesc(const std::string& element)
{
    TiXmlDocument document;
    document.Parse(element.c_str());
    const TiXmlElement* root = document.RootElement();
    return kxRefPtr<kxParticleDesc>(root ? kxParticleDesc::Read(*root) : nullptr);
}

// The view of a camera at eye looking at target, and the matrix the
// manager would hand the fills (its adjugate: rows right, up, forward, eye).
D3DXMATRIX CameraMatrix(const D3DXVECTOR3& eye, const D3DXVECTOR3& target);

class Effect {
public:
    explicit Effect(const std::string& element, const D3DXVECTOR3* position = nullptr,
                    kxParticlePositionCallback callback = nullptr, void* owner = nullptr)
        : desc(ReadDesc(element))
    {
        if (desc)
            instance.Reset(kxParticleInstanceDX::Create(desc.Get(), position, callback, owner));
    }
    kxParticleInstanceDX* operator->() const { return instance.Get(); }
    int Step(float ms) { return instance->Update(ms); }
    // The vertices of this frame (a room check failure gives none).
    std::vector<kxParticleVertex> Fill(const D3DXMATRIX& camera);
    std::vector<kxParticleVertex> Fill();
    // Current live records.
    std::vector<kxParticleRecord*> Live() const;

    kxRefPtr<kxParticleDesc> desc;
    kxRefPtr<kxParticleInstanceDX> instance;
};

inline bool Finite(const kxParticleVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.u) && std::isfinite(v.v);
}

} // namespace particletest
