#pragma once
// One running particle effect: its records, the two live lists the update
// moves particles between, its emitter (fixed, or reported every frame by the
// owner's callback) and the update and fill functions of its kind.
#include <cstdint>
#include <vector>

#include "foundation/kxBitArray.h"
#include "foundation/kxRef.h"
#include "platform/d3dx/D3DXMath.h"
#include "render/particles/kxParticleDesc.h"
#include "render/particles/kxParticleRecord.h"

class IDirect3DTexture8;

// Reports the owner's position (three floats) and, when box is not null, its
// world box (six floats: minimum, then maximum corner).
using kxParticlePositionCallback = void (*)(float* position, float* box, void* owner);

class kxParticleInstanceDX : public kxRef {
public:
    // Instance bits.
    enum Bit : int {
        BitStop = 0,          // no birth or rebirth; the effect ends when its particles die
        BitHidden = 1,        // updated but not drawn
        BitKeepFollowing = 2, // a stop keeps the position callback (laser)
        BitKill = 3,          // removed at the next draw
    };

    // More records than this in one instance fail the start: a data file
    // cannot make the game allocate without bound.
    static constexpr std::int64_t kMaxRecords = 100000;

    // Null without a description, for num 0 or less, or beyond kMaxRecords.
    static kxParticleInstanceDX* Create(kxParticleDesc* desc, const D3DXVECTOR3* position,
                                        kxParticlePositionCallback callback, void* owner);
    ~kxParticleInstanceDX() override;
    kxParticleInstanceDX(const kxParticleInstanceDX&) = delete;
    kxParticleInstanceDX& operator=(const kxParticleInstanceDX&) = delete;

    // The game's stop: the stop bit, and unless the instance keeps following,
    // the position callback is let go.
    void Stop();
    bool TestBit(int bit) const { return m_bits.TestBit(bit); }
    void SetBit(int bit, bool value) { m_bits.SetBit(bit, value); }

    // The kind's update: the vertices the instance writes this frame (3 x live).
    int Update(float dt);
    // The kind's fill: writes the vertices at out, advancing it and written;
    // false, with nothing written, when they do not fit under limit.
    bool Fill(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);
    // Triangles drawn this frame.
    int LiveCount() const { return m_count[m_current]; }

    // The emitter, refreshed through the callback when asked and the kind
    // follows its owner.
    const D3DXVECTOR3& GetEmitterPosition(bool refresh);

    kxParticleDesc* GetDesc() const { return m_desc; }
    int Type() const { return m_desc->type; }

    // Device texture, borrowed from the engine texture manager.
    IDirect3DTexture8* texture = nullptr;
    D3DXVECTOR3 emitter;
    // The far end of a laser or lightning, written by the game after the start.
    D3DXVECTOR3 secondPoint;
    D3DXVECTOR3 box[2]; // area box: minimum, maximum
    std::vector<D3DXVECTOR3> points; // tornado bend directions
    kxParticlePositionCallback callback = nullptr;
    void* owner = nullptr;

    // Records and live lists, for the kinds and for tests.
    std::vector<kxParticleRecord>& Records() { return m_records; }
    kxParticleRecord* const* CurrentList() const { return m_lists[m_current].data(); }

private:
    kxParticleInstanceDX(kxParticleDesc* desc, std::size_t records, const D3DXVECTOR3* position,
                         kxParticlePositionCallback callback, void* owner);

    // Live-list helpers of the swarm kinds.
    kxParticleRecord** Current() { return m_lists[m_current].data(); }
    int& CurrentCount() { return m_count[m_current]; }
    void SetLiveCount(int n) { m_count[m_current] = n; }
    // Appends to the list that becomes current at the next swap.
    void Keep(kxParticleRecord* record) { m_lists[1 - m_current][m_count[1 - m_current]++] = record; }
    // The other list becomes current; the old one is emptied.
    void SwapLists();
    // Every record into the current list (a burst).
    void AllIntoCurrent();
    bool Stopped() const { return m_bits.TestBit(BitStop); }

    // Runs step on every live particle (from the end of the list) and keeps
    // those not dead for the next frame; the vertices to write.
    template <class Step>
    int UpdateEach(Step step)
    {
        kxParticleRecord** list = Current();
        for (int i = CurrentCount() - 1; i >= 0; --i) {
            kxParticleRecord& r = *list[i];
            step(r);
            if (r.state != kxStateDead)
                Keep(&r);
        }
        SwapLists();
        return 3 * LiveCount();
    }
    // Writes one triangle per live particle (from the end of the list) when
    // all of them fit under limit.
    template <class Write>
    bool FillEach(kxParticleVertex*& out, int& written, int limit, Write write)
    {
        const int n = LiveCount();
        if (limit - written < 3 * n)
            return false;
        kxParticleRecord* const* list = CurrentList();
        for (int i = n - 1; i >= 0; --i) {
            write(*list[i], out);
            written += 3;
        }
        return true;
    }

    // Camera-facing triangles of the current list (smoke, tornado, trail, firework).
    bool FillBillboards(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);

    // The kinds, one file each.
    int UpdateLeafFall(float dt);
    bool FillLeafFall(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);
    int UpdateRain(float dt);
    bool FillRain(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);
    int UpdateSnowfall(float dt);
    bool FillSnowfall(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);
    int UpdateLeafBlow(float dt);
    bool FillLeafBlow(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);
    int UpdateSmoke(float dt);
    int UpdateTornado(float dt);
    int UpdateTrail(float dt);
    int UpdateFirework(float dt);
    int UpdateOreol(float dt);
    bool FillOreol(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);
    int UpdateFlash(float dt);
    bool FillFlash(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);
    int UpdateLaser(float dt);
    bool FillLaser(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);
    int UpdateLightning(float dt);
    bool FillLightning(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);
    int UpdateWaterBubble(float dt);
    bool FillWaterBubble(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera);

    // The life cycle smoke and tornado share (fade in, alive, fade out,
    // reborn); the kind gives birth, motion and the height test.
    int UpdateColumn(float dt);
    void BirthColumnParticle(kxParticleRecord& r, bool burst);
    bool MoveColumnParticle(kxParticleRecord& r, float dt); // true once past the height
    void BirthSmoke(kxParticleRecord& r, bool burst);
    bool MoveSmoke(kxParticleRecord& r, float dt);
    void BirthTornado(kxParticleRecord& r);
    bool MoveTornado(kxParticleRecord& r, float dt);
    void PlaceTornado(kxParticleRecord& r);
    void TurnTornadoPoints(float dt);
    void SetTornadoPoints();

    // Births shared by the kinds that reborn one particle at a time.
    void BirthRain(kxParticleRecord& r);
    void BirthSnowflake(kxParticleRecord& r, bool burst);
    void SwayFlake(kxParticleRecord& r, float step);
    void BirthLeafBlow(kxParticleRecord& r);
    void PlaceLeafBlow(kxParticleRecord& r);
    void BirthTrail(kxParticleRecord& r);
    void BirthBubble(kxParticleRecord& r, const D3DXVECTOR3& p, const D3DXVECTOR3& q, float h);
    // Whether a beam or bolt has length to draw.
    bool HasLength() const;

    using UpdateFn = int (kxParticleInstanceDX::*)(float);
    using FillFn = bool (kxParticleInstanceDX::*)(kxParticleVertex*&, int&, int, const D3DXMATRIX&);
    struct Kind {
        UpdateFn update;
        FillFn fill;
    };
    static const Kind kKinds[kxParticleTypeCount];

    kxParticleDesc* m_desc;
    kxBitArray m_bits;
    std::vector<kxParticleRecord> m_records;
    std::vector<kxParticleRecord*> m_lists[2];
    int m_count[2] = {0, 0};
    int m_current = 0;
};
