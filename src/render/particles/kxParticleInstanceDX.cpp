/*
 * Runs one effect from start to end by sending each call to the functions of its kind. Create
 * checks the description, the constructor sets up records, lists and emitter, and then Update
 * moves the particles and Fill writes the triangles of those still live. Fill reads the list
 * Update leaves current, so Update comes first in a frame. The lists hold pointers into m_records,
 * which must therefore not be resized while the instance lives.
 */
#include "render/particles/kxParticleInstanceDX.h"

// Rows are indexed by type, so they must stay in the order of kxParticleType.
const kxParticleInstanceDX::Kind kxParticleInstanceDX::kKinds[kxParticleTypeCount] = {
    {&kxParticleInstanceDX::UpdateLeafFall, &kxParticleInstanceDX::FillLeafFall},
    {&kxParticleInstanceDX::UpdateSmoke, &kxParticleInstanceDX::FillBillboards},
    {&kxParticleInstanceDX::UpdateTornado, &kxParticleInstanceDX::FillBillboards},
    {&kxParticleInstanceDX::UpdateOreol, &kxParticleInstanceDX::FillOreol},
    {&kxParticleInstanceDX::UpdateWaterBubble, &kxParticleInstanceDX::FillWaterBubble},
    {&kxParticleInstanceDX::UpdateTrail, &kxParticleInstanceDX::FillBillboards},
    {&kxParticleInstanceDX::UpdateFirework, &kxParticleInstanceDX::FillBillboards},
    {&kxParticleInstanceDX::UpdateLaser, &kxParticleInstanceDX::FillLaser},
    {&kxParticleInstanceDX::UpdateFlash, &kxParticleInstanceDX::FillFlash},
    {&kxParticleInstanceDX::UpdateLightning, &kxParticleInstanceDX::FillLightning},
    {&kxParticleInstanceDX::UpdateRain, &kxParticleInstanceDX::FillRain},
    {&kxParticleInstanceDX::UpdateLeafBlow, &kxParticleInstanceDX::FillLeafBlow},
    {&kxParticleInstanceDX::UpdateSnowfall, &kxParticleInstanceDX::FillSnowfall},
};

kxParticleInstanceDX* kxParticleInstanceDX::Create(kxParticleDesc* desc, const D3DXVECTOR3* position,
                                                   kxParticlePositionCallback callback, void* owner)
{
    // The num test must come before RecordCount, which would raise 0 to at least 1. The type test
    // keeps the later lookups in kKinds within the table.
    if (!desc || desc->num <= 0 || desc->type < 0 || desc->type >= kxParticleTypeCount)
        return nullptr;
    const std::int64_t records = desc->RecordCount();
    // For a firework, num 9090 makes 99990 records and passes, while 9091 makes 100001 and is
    // refused.
    if (records > kMaxRecords)
        return nullptr;
    return new kxParticleInstanceDX(desc, std::size_t(records), position, callback, owner);
}

kxParticleInstanceDX::kxParticleInstanceDX(kxParticleDesc* desc, std::size_t records, const D3DXVECTOR3* position,
                                           kxParticlePositionCallback callback_, void* owner_)
    : callback(callback_), owner(owner_), m_desc(desc), m_records(records)
{
    // This reference keeps the shared description alive until the destructor releases it.
    m_desc->AddRef();
    m_bits.Resize(4, false);
    // Both lists get room for every record up front, because Keep writes by index and never grows
    // them.
    for (auto& list : m_lists)
        list.assign(records, nullptr);
    if (desc->type == kxParticleLaser)
        m_bits.SetBit(BitKeepFollowing, true);
    if (position)
        emitter = *position;
    // The weather box is fixed where the effect starts; it never follows.
    if (desc->type == kxParticleRain || desc->type == kxParticleLeafBlow || desc->type == kxParticleSnowfall) {
        // This needs the emitter set above. A dimension of 10 round an emitter at 0 spans -5 to 5.
        const D3DXVECTOR3 half = desc->dimension * 0.5f;
        box[0] = emitter - half;
        box[1] = emitter + half;
    }
}

kxParticleInstanceDX::~kxParticleInstanceDX() { m_desc->Release(); }

void kxParticleInstanceDX::Stop()
{
    m_bits.SetBit(BitStop, true);
    // Without the callback the emitter stays at its last position for the particles still dying
    // out.
    if (!m_bits.TestBit(BitKeepFollowing))
        callback = nullptr;
}

int kxParticleInstanceDX::Update(float dt) { return (this->*kKinds[m_desc->type].update)(dt); }

bool kxParticleInstanceDX::Fill(kxParticleVertex*& out, int& written, int limit, const D3DXMATRIX& camera)
{
    return (this->*kKinds[m_desc->type].fill)(out, written, limit, camera);
}

const D3DXVECTOR3& kxParticleInstanceDX::GetEmitterPosition(bool refresh)
{
    if (!refresh || !callback)
        return emitter;
    // Kinds not listed keep their starting position even when they have a callback. The callback
    // writes straight into the emitter's three floats, and for the box into six floats running
    // across both corners.
    switch (m_desc->type) {
    case kxParticleLeafFall:
    case kxParticleSmoke:
    case kxParticleTornado:
    case kxParticleTrail:
    case kxParticleLaser:
    case kxParticleLeafBlow:
        callback(&emitter.x, nullptr, owner);
        break;
    case kxParticleOreol:
    case kxParticleWaterBubble:
        callback(&emitter.x, &box[0].x, owner);
        break;
    default:
        break;
    }
    return emitter;
}

void kxParticleInstanceDX::SwapLists()
{
    // The old count is cleared before the switch; afterwards the same line would empty the list
    // just filled. Counts {5, 3} with list 0 current become {0, 3} with list 1 current.
    m_count[m_current] = 0;
    m_current = 1 - m_current;
}

void kxParticleInstanceDX::AllIntoCurrent()
{
    auto& list = m_lists[m_current];
    for (std::size_t i = 0; i < m_records.size(); ++i)
        list[i] = &m_records[i];
    m_count[m_current] = int(m_records.size());
    // Keep appends at this count, so it must start from 0 for the next update.
    m_count[1 - m_current] = 0;
}
