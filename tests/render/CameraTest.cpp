// The game camera: its view, the control codes, recentring, shakes and the quake.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "render/CCamera.h"
#include "render/RenderHooks.h"

namespace {

// Compares element by element and names the row and column, so a failure shows which part of the
// matrix is off.
void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << i << "," << j;
}

D3DXMATRIX LookAt(const kxVector3& eye, const kxVector3& at, const kxVector3& up)
{
    D3DXMATRIX m;
    D3DXMatrixLookAtLH(&m, &eye, &at, &up);
    return m;
}

class Camera : public ::testing::Test {
protected:
    // The hooks are global, so a flag set by one test would steer the camera in the next if they
    // were not put back.
    void TearDown() override { render::Hooks() = render::RenderHooks{}; }
    CCamera camera;
};

TEST_F(Camera, ResetViewLooksAtTheBoard)
{
    // Without a device the view is still computed and kept in the camera, which lets most of these
    // tests run without one.
    camera.Update(nullptr, 17);
    ExpectMatrixNear(camera.view,
                     LookAt(kxVector3(0, 42.816f, -57.534f), kxVector3(0, 4.217f, -3.314f), kxVector3(0, 1, 0)));
}

TEST_F(Camera, ControlClampsYawAndPitch)
{
    camera.Control(0x1000, kxVector3(1, 1, 0));
    // Each input lies beyond its limit, so the limit itself comes back. Yaw is held to the same
    // angle on both sides, but pitch may go twice as far up as down: 0.3927 against 0.1963.
    EXPECT_FLOAT_EQ(camera.yaw, 0.7853982f);
    EXPECT_FLOAT_EQ(camera.pitch, 0.3926991f);
    camera.Control(0x1000, kxVector3(-2, -1, 0));
    EXPECT_FLOAT_EQ(camera.yaw, -0.7853982f);
    EXPECT_FLOAT_EQ(camera.pitch, -0.19634955f);
}

TEST_F(Camera, ControlCodes)
{
    const kxVector3 eye = camera.eye, at = camera.lookAt;
    // This code must leave the eye alone, whatever the vector holds.
    camera.Control(0x13, kxVector3(5, 5, 5));
    EXPECT_EQ(camera.eye, eye);
    camera.Control(0x40, kxVector3(1, 2, 3));
    EXPECT_NEAR(camera.eye.x, eye.x + 1, 1e-5f);
    EXPECT_NEAR(camera.lookAt.z, at.z + 3, 1e-5f);
    // Puts the eye at (0, 0, -10) and the look-at at the origin, so the quarter turn below has an
    // easy result: the eye lands at (-10, 0, 0), still 10 away.
    camera.Control(0x11, kxVector3(0, 0, -10));
    camera.Control(0x12, kxVector3(0, 0, 0));
    camera.Control(0x31, kxVector3(1.5707964f, 0, 0)); // a quarter turn about the look-at
    EXPECT_NEAR(camera.eye.x, -10.0f, 1e-4f);
    EXPECT_NEAR(camera.eye.z, 0.0f, 1e-4f);
    camera.Control(0x14, kxVector3(0, 0, 0)); // no direction: up stays (0, 1, 1)
    EXPECT_EQ(camera.up.y, 1.0f);
    EXPECT_EQ(camera.up.z, 1.0f);
    camera.Control(0x14, kxVector3(0, 3, 0));
    // A direction of length 3 comes back with length 1.
    EXPECT_NEAR(camera.up.y, 1.0f, 1e-6f);
}

TEST_F(Camera, YawTurnsTheEyeNotTheStoredEye)
{
    camera.Control(0x1000, kxVector3(0.5f, 0, 0));
    camera.Update(nullptr, 17);
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 0.5f);
    D3DXVECTOR3 e;
    // Repeats the turn by hand: the view must use the turned eye, while camera.eye keeps its old
    // place so that turns do not add up from frame to frame.
    D3DXVec3TransformCoord(&e, &camera.eye, &turn);
    ExpectMatrixNear(camera.view, LookAt(kxVector3(e), camera.lookAt, camera.up));
    EXPECT_FLOAT_EQ(camera.eye.x, 0.0f);
    EXPECT_LT(e.x, 0.0f); // as a row vector, a positive turn about +y takes -z towards -x
}

TEST_F(Camera, RecentreStopsAtZero)
{
    render::Hooks().flag = [](render::RenderFlag f) { return f == render::RenderFlag::CameraRecentre; };
    camera.yaw = 0.01f;
    camera.Update(nullptr, 17);
    // A step of 17 takes off 17 * 0.0005 = 0.0085, leaving 0.0015. The next step would overshoot
    // to -0.007, so the yaw must stop at exactly zero.
    EXPECT_NEAR(camera.yaw, 0.0015f, 1e-6f);
    camera.Update(nullptr, 17);
    EXPECT_EQ(camera.yaw, 0.0f);
    camera.yaw = -0.01f;
    camera.Update(nullptr, 17);
    EXPECT_NEAR(camera.yaw, -0.0015f, 1e-6f);
}

TEST_F(Camera, ShakeEndsAtTheThirdStepWithoutDipping)
{
    camera.Shake();
    camera.Update(nullptr, 17);
    // Each step of 17 lowers the phase by 1.275: 1.8666, then 0.5916, and the third would pass
    // zero.
    EXPECT_NEAR(camera.shakePhase, 1.8665927f, 1e-5f);
    camera.Update(nullptr, 17);
    EXPECT_NEAR(camera.shakePhase, 0.5915927f, 1e-5f);
    camera.Update(nullptr, 17);
    EXPECT_LE(camera.shakePhase, 0.0f);
    // The last step looks at the rest position, not below it.
    ExpectMatrixNear(camera.view, LookAt(camera.eye, camera.lookAt, camera.up));
}

TEST_F(Camera, StrongShakeAndQuakeLast)
{
    camera.ShakeStrong();
    int steps = 0;
    // The cap on steps turns a shake that never ends into a failed count instead of a hung test.
    while (camera.shakePhase > 0.0f && steps < 1000) {
        camera.Update(nullptr, 1);
        ++steps;
    }
    EXPECT_NEAR(steps, 629, 2);
    camera.Quake();
    steps = 0;
    while (camera.quakeOn && steps < 10000) {
        camera.Update(nullptr, 1);
        ++steps;
    }
    EXPECT_NEAR(steps, 3142, 2);
    EXPECT_NEAR(camera.up.Length(), 1.0f, 1e-5f);
}

class CameraDevice : public rendertest::RenderTest {};

TEST_F(CameraDevice, UpdateSetsTheViewTransform)
{
    CCamera camera;
    camera.Update(device, 17);
    D3DMATRIX view;
    device->GetTransform(D3DTS_VIEW, &view);
    // The tolerance is zero because the device must hold the same floats, not a matrix computed
    // anew.
    ExpectMatrixNear(D3DXMATRIX(view), camera.view, 0);
}

} // namespace
