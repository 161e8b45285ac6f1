// Particle files from anywhere: every `particle` element of the input is
// read, started and run for a few frames, its vertices written into a buffer
// of exactly the size its update reported.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/XmlGuard.h"
#include "foundation/kxRef.h"
#include "platform/runtime/Random.h"
#include "render/particles/ParticleMath.h"
#include "render/particles/kxParticleInstanceDX.h"

// Tries to build a description and an instance from each of the first eight children of the root,
// whatever their names, and runs the instance through five time steps. Each step is a pair: Update
// reports a vertex count, a buffer is sized from it, and Fill writes there. Both counts are
// checked, and a breach traps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Reseeding for each input makes a run repeatable, whatever inputs came before it.
    qvx_srand(1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    qvx::ParseXml(document, text);
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;
    D3DXMATRIX camera;
    const D3DXVECTOR3 eye(0, 40, -50), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&camera, &eye, &at, &up);
    pmath::MatrixAdjugate(camera);
    int elements = 0;
    for (const TiXmlElement* e = root->FirstChildElement(); e && elements < 8; e = e->NextSiblingElement(), ++elements) {
        kxRefPtr<kxParticleDesc> desc(kxParticleDesc::Read(*e));
        // Skipped children still count towards the eight, since continue runs the loop's
        // increment.
        if (!desc || desc->RecordCount() > 1000)
            continue;
        const D3DXVECTOR3 position(1, 2, 3);
        kxRefPtr<kxParticleInstanceDX> instance(kxParticleInstanceDX::Create(desc.Get(), &position, nullptr, nullptr));
        if (!instance)
            continue;
        instance->secondPoint = D3DXVECTOR3(float(size % 7), 5, float(size % 3));
        for (float dt : {16.0f, 0.0f, 33.0f, 1000.0f, 16.0f}) {
            const int reported = instance->Update(dt);
            // The limit comes to 6064 and rests on the 1000-record cap above; change them
            // together.
            if (reported < 0 || reported > 3 * 1000 * 2 + 64)
                __builtin_trap();
            // The spare element keeps data() pointing at storage when Update reports 0.
            std::vector<kxParticleVertex> vertices(std::size_t(reported) + 1);
            kxParticleVertex* out = vertices.data();
            int written = 0;
            if (instance->Fill(out, written, reported, camera) && written > reported)
                __builtin_trap();
        }
        // Only the fourth child can get here, after its five steps.
        if (elements == 3)
            instance->Stop();
    }
    return 0;
}
