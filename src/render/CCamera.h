#pragma once
// The game camera: eye, look-at and up, turned by yaw and pitch from the
// mouse, shaken by blasts and rolled by the quake, written to the device's
// view transform once a frame.
#include "foundation/kxMath.h"
#include "platform/d3d8/D3D8.h"

class CCamera {
public:
    static constexpr float kYawLimit = 0.7853982f;
    static constexpr float kPitchMin = -0.19634955f;
    static constexpr float kPitchMax = 0.3926991f;

    CCamera();

    void Reset();
    void Shake();
    void ShakeStrong();
    void Quake();
    void Control(DWORD code, const kxVector3& v);
    void Update(IDirect3DDevice8* device, DWORD dt);

    kxVector3 eye, lookAt, up;
    D3DXMATRIX view;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float shakePhase = 0.0f;
    BYTE quakeOn = 0;
    float quakeAmplitude = 0.0f;
    float shakeDecay = 0.025f;
};

extern CCamera g_camera;
