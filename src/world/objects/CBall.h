#pragma once
// The ball. g_ballCount counts the live balls for the rules of play; a ball
// is always drawn at its scale, which only shrinks while it is dying.
//
// The ball moves in the horizontal plane at CBall::speed, its velocity set
// again on every update; the physics only turns it (walls, bricks, the bat's
// bounce). Mode times are on the ball's clock, which runs at twice real time
// and advances in Render. One size mode at a time: big, small and explosive
// end one another, and each of them ends powerful mode.
#include "world/objects/CGrObject.h"

class CBall : public CGrObject {
public:
    CBall();
    ~CBall() override;

    void Update(DWORD ms, float dt) override;
    void Render(DWORD ms, float dt) override;
    void OnContact(NxActor* other, std::uint32_t events) override;
    void SetFrozen(bool on) override;

    void SetPowerful(bool on, std::uint32_t duration);
    void SetBig(bool on, std::uint32_t duration);
    void SetSmall(bool on, std::uint32_t duration);
    void SetExplosive(bool on);
    void SetDrunken(bool on, std::uint32_t duration);
    // Ends big, small, powerful, explosive and drunken modes; rubber and the magnet stay.
    void ResetModes();
    void SetRubber(bool on);
    // On the bat's magnet (on) or released from it with a bounce.
    void Hold(bool on);
    // Dying: falls through everything and shrinks away. Once.
    void Lose();
    // Speed plus delta, kept within 15 to 30.
    void AddSpeed(float delta);
    // Modes, times, motion, model and clock of another ball (multiball).
    void CopyState(const CBall& other);
    // Sends the ball away from the bat's centre.
    void BounceOffBat();

    std::uint32_t powerfulUntil = 0;
    std::uint32_t bigUntil = 0;
    std::uint32_t smallUntil = 0;
    std::uint32_t drunkenUntil = 0;
    float speed = kNormalSpeed;
    float targetScale = 1.0f;
    NxVec3 heldOffset{0, 0, 0};
    NxVec3 lastVelocity{0, 0, 0};
    float drunkenAngle;

    static constexpr float kNormalSpeed = 15.0f;
    static constexpr float kTopSpeed = 30.0f;
    // A rubber ball's speed stays within these.
    static constexpr float kRubberMinSpeed = 7.5f;
    static constexpr float kRubberMaxSpeed = 45.0f;
    static constexpr float kRadius = 0.6f;

private:
    // GOF_GROWING or GOF_SHRINKING_TO_TARGET as the scale lies below or above the target.
    void AimScale(float target);
    void SetModel(const char* file);
    // The ball's centre height at its scale: it rolls on the board.
    float Height() const { return kRadius * scale + 0.05f; }
};
