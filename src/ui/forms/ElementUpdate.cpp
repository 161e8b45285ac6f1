// Per-frame update of an element: its queued effects, the texture scroll,
// the frame animation, then its children.
#include <algorithm>
#include <cmath>

#include "ui/forms/kxFormDXElement.h"

namespace {

// Scroll positions stay within one frame cell both ways.
float WrapScroll(float s)
{
    // Past 1 the scroll restarts at 0 and drops the excess; below 0 it wraps with the fraction
    // kept, so -0.25 becomes 0.75.
    if (s > 1.0f)
        return 0.0f;
    if (s < 0.0f)
        return s - std::floor(s);
    return s;
}

enum AnimationType : std::int32_t { Cycled = 0, OneWay = 1, PingPong = 2 };

} // namespace

void kxFormDXElement::SetAlpha(float factor)
{
    // NoFading protects this element alone; its children still get the factor.
    if (!HasFlag(kxFormDXElementFlag::NoFading))
        alphaFactor = factor;
    for (kxFormDXElement* child : children)
        child->SetAlpha(factor);
}

// Advances one effect and returns true when it is finished, upon which Update removes it. The
// speed is in units per second: 200 over 16 ms gives a step of 3.2.
bool kxFormDXElement::StepEffect(DWORD dt, kxFormDXEffect& effect)
{
    const float ms = static_cast<float>(dt);
    const float step = effect.speed * 0.001f * ms;
    if (step == 0.0f)
        return true;
    if (effect.type == kxFormDXEffectType::MoveTo) {
        // MoveTo uses current and target as the x and y of the wanted centre, not as a start and
        // an end.
        const float vx = effect.current - rect.CentreX();
        const float vy = effect.target - rect.CentreY();
        const float distance = std::sqrt(vx * vx + vy * vy);
        float mx = vx, my = vy;
        // At the target already (or within a pixel) the rest of the way is
        // taken: a unit vector of a zero distance has no direction.
        const bool done = distance < 1.0f;
        if (!done) {
            // Only the size of the speed matters here, since the direction comes from the vector.
            // If the step reaches the target, the whole remaining way is taken; with 5 pixels left
            // and a length of 8 the element arrives now, and the next call finds no distance and
            // reports done.
            const float length = std::fabs(effect.speed) * ms;
            if (length < distance) {
                mx = vx / distance * length;
                my = vy / distance * length;
            }
        }
        rect.left += mx;
        rect.right += mx;
        rect.top += my;
        rect.bottom += my;
        SetFlag(kxFormDXElementFlag::TextDirty, true);
        return done;
    }
    const float before = effect.current;
    effect.current += step;
    // The sign of the speed tells from which side the target is reached. A target lying on the
    // other side ends the effect at once.
    const bool done = effect.speed > 0.0f ? effect.target <= effect.current : effect.target >= effect.current;
    if (done)
        effect.current = effect.target;
    // The last step is cut to what is left. From 0 to 10 in steps of 6.4, the moves are 6.4 and
    // 3.6, so no overshoot remains in the rectangle.
    const float moved = done ? effect.target - before : step;
    switch (effect.type) {
    // A fade sets the absolute value, while MoveX and MoveY add the difference, so they can run
    // beside other moves.
    case kxFormDXEffectType::Fade: SetAlpha(effect.current); break;
    case kxFormDXEffectType::MoveX:
        rect.left += moved;
        rect.right += moved;
        SetFlag(kxFormDXElementFlag::TextDirty, true);
        break;
    case kxFormDXEffectType::MoveY:
        rect.top += moved;
        rect.bottom += moved;
        SetFlag(kxFormDXElementFlag::TextDirty, true);
        break;
    default: break;
    }
    return done;
}

void kxFormDXElement::Update(DWORD dt, kxFormDXEventCallback callback, void* user)
{
    WalkGuard guard(*this);
    if (!effects.empty()) {
        // A callback may queue effects; those start at the next update.
        std::vector<kxFormDXEffect> running;
        // The list is emptied before the loop, so the erasing works on a local vector that
        // additions to effects cannot disturb.
        running.swap(effects);
        for (auto it = running.begin(); it != running.end();)
            it = StepEffect(dt, *it) ? running.erase(it) : it + 1;
        // Effects still running keep their place ahead of those added meanwhile. EventEffectsDone
        // fires once, in the update that empties the list.
        running.insert(running.end(), effects.begin(), effects.end());
        effects.swap(running);
        if (effects.empty())
            FireEvent(EventEffectsDone, callback, user, 0);
    }
    if (HasFlag(kxFormDXElementFlag::Scrolling)) {
        // At a scroll speed of 100, 1000 ms add 100 * 1000 * 0.00001 = 1, one full cell per
        // second.
        scrollX = WrapScroll(scrollX + scrollSpeedX * static_cast<float>(dt) * 0.00001f);
        scrollY = WrapScroll(scrollY + scrollSpeedY * static_cast<float>(dt) * 0.00001f);
    }
    // A copy, because PingPong reverses animationSpeed below while this step still goes by the old
    // direction.
    const float s = animationSpeed;
    if (s != 0.0f && !HasFlag(kxFormDXElementFlag::AniDisabled)) {
        std::int32_t& frame = animation[4];
        const std::int32_t first = animation[2];
        const std::int32_t last = animation[3];
        // The timer runs from 1 down to 0, or from -1 up to 0 for a negative speed, so the speed
        // is in frames per second. An update makes one step at most, and the time left over is
        // dropped.
        frameTimer -= static_cast<float>(dt) * 0.001f * s;
        const bool forward = s > 0.0f;
        const bool due = forward ? frameTimer < 0.0f : frameTimer > 0.0f;
        if (due) {
            frameTimer = forward ? 1.0f : -1.0f;
            switch (animationType) {
            case OneWay:
                // At the end of its range the frame stays, and no event fires.
                if (forward ? frame + 1 > last : frame - 1 < first)
                    break;
                frame += forward ? 1 : -1;
                imageParams[2] = frame;
                FireEvent(EventAnimationStep, callback, user, 0);
                break;
            case PingPong:
                frame += forward ? 1 : -1;
                // The end frame is held for one more period: frames 0 to 2 run 0, 1, 2, 2, 1, 0,
                // 0. The timer must change sign with the speed, or the next update would be due at
                // once.
                if (forward && frame > last) {
                    frame = last;
                    animationSpeed = -animationSpeed;
                    frameTimer = -frameTimer;
                } else if (!forward && frame < first) {
                    animationSpeed = -animationSpeed;
                    frameTimer = -frameTimer;
                    frame = first;
                    imageParams[2] = frame;
                    // Fires on the return to the first frame, not at the upper turn. Frame and
                    // speed are stored beforehand, so the handler meets the new state.
                    FireEvent(EventAnimationCycle, callback, user, 0);
                    break;
                }
                imageParams[2] = frame;
                break;
            default: // cycled
                frame += forward ? 1 : -1;
                if (forward && frame > last) {
                    // Wraps to the other end and reports a cycle; steps in between fire nothing.
                    frame = first;
                    imageParams[2] = frame;
                    FireEvent(EventAnimationCycle, callback, user, 0);
                    break;
                }
                if (!forward && frame < first) {
                    frame = last;
                    imageParams[2] = frame;
                    FireEvent(EventAnimationCycle, callback, user, 0);
                    break;
                }
                imageParams[2] = frame;
                break;
            }
        }
    }
    for (kxFormDXElement* child : Snapshot())
        if (HasChild(child))
            child->Update(dt, callback, user);
}
