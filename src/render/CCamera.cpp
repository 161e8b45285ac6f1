/*
 * Holds the eye, look-at point and up vector that Control edits, and builds the view matrix from
 * them in Update. Yaw and pitch turn a copy of the eye about the world origin and the shake moves
 * a copy of the look-at point, so neither changes the stored pose, while the quake writes into up
 * itself. The shake and quake calls only set starting values, which Update runs down by the
 * elapsed time.
 */
#include "render/CCamera.h"
#include "foundation/GlobalOrder.h"

#include <algorithm>
#include <cmath>

#include "render/RenderHooks.h"

CCamera g_camera QVX_GLOBAL_ORDER(Camera);

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kRecentrePerMs = 0.0005f;
constexpr float kQuakeDecayPerMs = 0.005f;

kxVector3 Rotated(const kxVector3& v, const D3DXMATRIX& rotation)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &rotation);
    return kxVector3(out.x, out.y, out.z);
}

// Turns an offset about the world Y axis by v.x, then about the world X axis by v.y. Callers
// subtract the pivot first and add it back after, so the distance to it stays the same.
kxVector3 Orbit(kxVector3 d, const kxVector3& v)
{
    D3DXMATRIX rotation;
    if (v.x != 0.0f)
        d = Rotated(d, *D3DXMatrixRotationY(&rotation, v.x));
    if (v.y != 0.0f)
        d = Rotated(d, *D3DXMatrixRotationX(&rotation, v.y));
    return d;
}

// A zero vector (a console command can send one) would leave no up direction:
// the old one stays.
void SetUp(kxVector3& up, kxVector3 candidate)
{
    if (candidate.Normalize() > 0.0f)
        up = candidate;
}

} // namespace

CCamera::CCamera()
{
    Reset();
    shakePhase = 0.0f;
    quakeOn = 0;
    shakeDecay = 0.025f;
}

void CCamera::Reset()
{
    eye = kxVector3(0.0f, 42.816f, -57.534f);
    lookAt = kxVector3(0.0f, 4.217f, -3.314f);
    up = kxVector3(0.0f, 1.0f, 1.0f);
    yaw = 0.0f;
    pitch = 0.0f;
    shakePhase = 0.0f;
}

void CCamera::Shake()
{
    // One half wave: pi at 0.075 per unit of dt is over after about 42, where the strong shake's 5
    // pi at 0.025 gives two and a half waves over about 628.
    shakePhase = kPi;
    shakeDecay = 0.075f;
}

void CCamera::ShakeStrong()
{
    shakePhase = 5.0f * kPi;
    shakeDecay = 0.025f;
}

void CCamera::Quake()
{
    quakeOn = 1;
    quakeAmplitude = 5.0f * kPi;
}

void CCamera::Control(DWORD code, const kxVector3& v)
{
    switch (code) {
    case 0x11: eye = v; break;
    case 0x12: lookAt = v; break;
    case 0x14: SetUp(up, v); break;
    case 0x21: eye = kxVector3(eye + v); break;
    case 0x22: lookAt = kxVector3(lookAt + v); break;
    case 0x24: SetUp(up, kxVector3(up + v)); break;
    case 0x31: eye = kxVector3(lookAt + Orbit(kxVector3(eye - lookAt), v)); break;
    case 0x32: lookAt = kxVector3(eye + Orbit(kxVector3(lookAt - eye), v)); break;
    case 0x40:
        eye = kxVector3(eye + v);
        lookAt = kxVector3(lookAt + v);
        break;
    case 0x1000:
        yaw += v.x;
        pitch += v.y;
        pitch = std::clamp(pitch, kPitchMin, kPitchMax);
        yaw = std::clamp(yaw, -kYawLimit, kYawLimit);
        break;
    default: break;
    }
}

void CCamera::Update(IDirect3DDevice8* device, DWORD dt)
{
    kxVector3 e = eye;
    D3DXMATRIX rotation;
    if (yaw != 0.0f) {
        e = Rotated(e, *D3DXMatrixRotationY(&rotation, yaw));
        if (render::Flag(render::RenderFlag::CameraRecentre)) {
            const float step = float(dt) * kRecentrePerMs;
            // Stops at 0 instead of stepping past it: with dt 16 the step is 0.008, so a yaw of
            // 0.005 becomes 0, not -0.003. The eye was already turned by the old yaw.
            yaw = yaw > 0.0f ? std::max(0.0f, yaw - step) : std::min(0.0f, yaw + step);
        }
    }
    if (pitch != 0.0f)
        e = Rotated(e, *D3DXMatrixRotationX(&rotation, pitch));
    if (quakeOn) {
        quakeAmplitude -= float(dt) * kQuakeDecayPerMs;
        if (quakeAmplitude <= 0.0f) {
            quakeAmplitude = 0.0f;
            quakeOn = 0;
        }
        // Replaces up.x rather than adding to it, so the roll does not build up; the last step has
        // amplitude 0 and leaves up.x at 0.
        up.x = std::sin(quakeAmplitude) * 0.01f * quakeAmplitude;
        up.Normalize();
    }
    kxVector3 target = lookAt;
    if (shakePhase > 0.0f) {
        shakePhase -= float(dt) * shakeDecay;
        // The last step would dip below the rest position: it ends at rest.
        target.y += std::sin(std::max(shakePhase, 0.0f));
    }
    D3DXMatrixLookAtLH(&view, &e, &target, &up);
    if (device)
        device->SetTransform(D3DTS_VIEW, &view);
}
