#pragma once
// The particle system's one manager: it reads effect descriptions from the
// particle folder on first use and caches them, starts and stops running
// effects, and once per frame advances every effect and draws them all
// through its own dynamic vertex buffer.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/kxBitArray.h"
#include "foundation/kxFolder.h"
#include "platform/d3dx/D3DXMath.h"
#include "render/particles/kxParticleDesc.h"
#include "render/particles/kxParticleInstanceDX.h"

class IDirect3DDevice8;
class IDirect3DVertexBuffer8;
class kxTextureManagerDX;
class TiXmlElement;

class kxParticleManagerDX {
public:
    // Up to this many vertices a frame is written in one locked run.
    static constexpr int kSingleLockLimit = 10000;
    // Vertices of headroom a single-lock buffer is created with.
    static constexpr int kHeadroom = 100;

    enum Strategy { StrategyNone, StrategySingleLock, StrategyFlushing };

    explicit kxParticleManagerDX(kxTextureManagerDX* textures);
    ~kxParticleManagerDX();
    kxParticleManagerDX(const kxParticleManagerDX&) = delete;
    kxParticleManagerDX& operator=(const kxParticleManagerDX&) = delete;

    // The particle folder: start-up sets its base to the working directory,
    // changes to "Data/Particles" and makes that the base.
    kxFolder folder;

    // Starts an effect at a position (null: the origin) or following an
    // owner's callback. The pointer is borrowed: valid until the manager
    // removes the instance (its particles died or it was killed) or Clear.
    kxParticleInstanceDX* Start(const char* name, const D3DXVECTOR3* position = nullptr);
    kxParticleInstanceDX* StartAttached(const char* name, kxParticlePositionCallback callback, void* owner);

    // Stops every effect of the owner and cuts it loose. A null owner
    // matches nothing: effects started at a position have no owner, and a
    // caller without an object must not stop the weather.
    void DetachOwner(void* owner);
    // Releases every instance and every cached description.
    void Clear();

    void Update(unsigned elapsedMs);
    // Whether anything was drawn.
    bool Render();
    void UpdateAndRender(unsigned elapsedMs)
    {
        Update(elapsedMs);
        Render();
    }

    void ReleaseDevice();
    void SetDevice(IDirect3DDevice8* device);

    // The description a name stands for, read on first use; null when there
    // is none. Names: "smoke" (the first valid element of smoke.xml),
    // "effects/spark" (the element named spark), "effects/" (the first).
    kxParticleDesc* GetDesc(const char* name);
    // The description registered under key, else the element read and
    // registered under it; null for an element of no known type.
    kxParticleDesc* ParseDesc(const std::string& key, const TiXmlElement& element);

    // The world-from-camera matrix the fills face: the adjugate of the view.
    const D3DXMATRIX& GetCameraMatrix();

    // State, for the frame code and tests.
    Strategy GetStrategy() const { return m_strategy; }
    int GetCapacity() const { return m_capacity; }
    int GetTotal() const { return m_total; }
    IDirect3DDevice8* GetDevice() const { return m_device; }
    const std::vector<kxParticleInstanceDX*>& Instances() const { return m_instances; }
    std::size_t DescriptionCount() const { return m_descs.size(); }
    bool HasDescription(const std::string& key) const { return m_descs.count(key) != 0; }

private:
    kxParticleInstanceDX* StartInstance(const char* name, const D3DXVECTOR3* position,
                                        kxParticlePositionCallback callback, void* owner);
    void FetchTexture(kxParticleInstanceDX& instance);
    bool CreateBuffer(int vertices);
    void ReleaseBuffer();
    void SetCommonStates();
    void RenderInstance(kxParticleInstanceDX& instance);

    // One instance placed in the locked buffer, waiting to be drawn.
    struct Batch {
        kxParticleInstanceDX* instance;
        int start;
        int triangles;
    };
    bool DrawSingleLock();
    bool DrawFlushing();
    kxParticleVertex* LockBuffer();
    void DrawBatches(std::vector<Batch>& batches);
    // Drops instances with nothing left or the kill bit from the list.
    bool RemoveIfFinished(std::size_t index);

    kxTextureManagerDX* m_textures;
    IDirect3DDevice8* m_device = nullptr;
    std::unordered_map<std::string, kxParticleDesc*> m_descs;
    std::vector<kxParticleInstanceDX*> m_instances;
    IDirect3DVertexBuffer8* m_buffer = nullptr;
    int m_capacity = 0;
    int m_total = 0;
    Strategy m_strategy = StrategyNone;
    D3DXMATRIX m_camera;
    // Bit 0: refresh the camera matrix once; bit 1: refresh it every frame.
    kxBitArray m_cameraBits;
    std::vector<Batch> m_batches;
};

// The game's particle manager, built on the engine texture manager. It is
// defined with the other global objects, after g_textureManagerDX.
extern kxParticleManagerDX g_particleManager;
