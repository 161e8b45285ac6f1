/*
 * Turns keyframes into the local matrix of a CFrameNode. BindFrames must run first to resolve each
 * frameRef; Animate then wraps the time to each key list, finds the keys around it, writes
 * frame->local and passes the time on to the children. The other animate methods only choose the
 * nodes where Animate starts. A new pose reaches the draws once CFrameNode::UpdateCombined has
 * run. Key lists must be sorted by time, and every child must be a CAnimationNode, as the casts
 * are unchecked.
 */
#include "render/models/CAnimationNode.h"

#include "render/models/CFrameNode.h"

#include <algorithm>

namespace {

// The key pair around t in a list sorted by time: i is the first key later
// than t (the first key when none is), prev the one before it (i itself at the
// start), f the fraction of the way from prev to i.
struct KeySpan {
    std::size_t prev = 0, i = 0;
    float f = 0.0f;
};

template <class Key>
std::uint32_t Reduce(const std::vector<Key>& keys, std::uint32_t time)
{
    const std::uint32_t last = keys.back().time;
    // Makes playback loop: a list ending at 1000 turns 2500 into 500 and 1000 into 0. A last time
    // of 0 would divide by zero, so the time passes unchanged. The list must not be empty.
    return last == 0 ? time : time % last;
}

template <class Key>
KeySpan FindSpan(const std::vector<Key>& keys, std::uint32_t t)
{
    KeySpan s;
    // With keys at 0, 100 and 300 and t = 150, i becomes 2, prev 1 and f 50 / 200 = 0.25.
    while (s.i < keys.size() && keys[s.i].time <= t)
        ++s.i;
    if (s.i == keys.size())
        s.i = 0;
    s.prev = s.i == 0 ? 0 : s.i - 1;
    const std::uint32_t t0 = keys[s.prev].time;
    const std::uint32_t t1 = keys[s.i].time;
    // Equal times mean that both ends are the same key; f stays 0 and that key is used as it is.
    if (t1 != t0)
        s.f = static_cast<float>(static_cast<double>(t) - t0) / static_cast<float>(static_cast<double>(t1) - t0);
    return s;
}

D3DXVECTOR3 Lerp(const AnimVectorKey& a, const AnimVectorKey& b, float f)
{
    const D3DXVECTOR3 va(a.x, a.y, a.z), vb(b.x, b.y, b.z);
    D3DXVECTOR3 out;
    D3DXVec3Lerp(&out, &va, &vb, f);
    return out;
}

// The key's rotation as the matrices take it: its x, y and z negated.
D3DXQUATERNION KeyQuaternion(const AnimRotationKey& k) { return D3DXQUATERNION(-k.x, -k.y, -k.z, k.w); }

} // namespace

// The base destructor only detaches children, so they are deleted here.
CAnimationNode::~CAnimationNode() { DeleteChildren(); }

void CAnimationNode::UpdateLastTime()
{
    lastTime = 0;
    if (!positionKeys.empty())
        lastTime = std::max(lastTime, positionKeys.back().time);
    if (!scaleKeys.empty())
        lastTime = std::max(lastTime, scaleKeys.back().time);
    if (!rotationKeys.empty())
        lastTime = std::max(lastTime, rotationKeys.back().time);
    if (!matrixKeys.empty())
        lastTime = std::max(lastTime, matrixKeys.back().time);
}

void CAnimationNode::Animate(std::uint32_t time)
{
    std::uint32_t t = time;
    if (frame) {
        if (!matrixKeys.empty()) {
            t = Reduce(matrixKeys, time);
            const KeySpan s = FindSpan(matrixKeys, t);
            // Matrix keys override the other three lists and are not blended: the nearer key is
            // taken, the earlier one at exactly 0.5.
            frame->local = matrixKeys[s.f > 0.5f ? s.i : s.prev].matrix;
        } else {
            D3DXMATRIX m, step;
            D3DXMatrixIdentity(&m);
            bool applied = false;
            // The order is scale, rotate, translate. D3DX uses row vectors, so the step multiplied
            // last acts last, and the translation is neither scaled nor rotated.
            if (!scaleKeys.empty()) {
                t = Reduce(scaleKeys, time);
                const KeySpan s = FindSpan(scaleKeys, t);
                const D3DXVECTOR3 v = Lerp(scaleKeys[s.prev], scaleKeys[s.i], s.f);
                D3DXMatrixScaling(&step, v.x, v.y, v.z);
                D3DXMatrixMultiply(&m, &m, &step);
                applied = true;
            }
            if (!rotationKeys.empty()) {
                t = Reduce(rotationKeys, time);
                const KeySpan s = FindSpan(rotationKeys, t);
                const D3DXQUATERNION a = KeyQuaternion(rotationKeys[s.prev]);
                const D3DXQUATERNION b = KeyQuaternion(rotationKeys[s.i]);
                D3DXQUATERNION q;
                D3DXQuaternionSlerp(&q, &a, &b, s.f);
                D3DXMatrixRotationQuaternion(&step, &q);
                D3DXMatrixMultiply(&m, &m, &step);
                applied = true;
            }
            if (!positionKeys.empty()) {
                t = Reduce(positionKeys, time);
                const KeySpan s = FindSpan(positionKeys, t);
                const D3DXVECTOR3 v = Lerp(positionKeys[s.prev], positionKeys[s.i], s.f);
                D3DXMatrixTranslation(&step, v.x, v.y, v.z);
                D3DXMatrixMultiply(&m, &m, &step);
                applied = true;
            } else if (applied) {
                // Without position keys the frame keeps its initial offset instead of jumping to
                // its parent's origin.
                m._41 = frame->initial._41;
                m._42 = frame->initial._42;
                m._43 = frame->initial._43;
            }
            if (applied)
                frame->local = m;
        }
    }
    // t comes from the last list handled: at time 2500, with scale keys ending at 1000 and
    // position keys at 1500, the children get 1000. A node without a frame passes time on
    // unchanged.
    for (CObject* c = FirstChild(); c; c = c->NextSibling())
        static_cast<CAnimationNode*>(c)->Animate(t);
}

void CAnimationNode::AnimateFrame(std::uint32_t time, const char* frameName)
{
    if (!frameName)
        return;
    // Animate covers the whole subtree, so the search stops at a match.
    if (frameRef == frameName) {
        Animate(time);
        return;
    }
    for (CObject* c = FirstChild(); c; c = c->NextSibling())
        static_cast<CAnimationNode*>(c)->AnimateFrame(time, frameName);
}

CAnimationNode* CAnimationNode::FindInWalk(const char* wanted)
{
    CAnimationNode* node = this;
    while (node) {
        if (node->name == wanted)
            return node;
        // For siblings A and B with one child each, the walk from A visits A, B and B's child, but
        // not A's child.
        CObject* next = node->NextSibling() ? node->NextSibling() : node->FirstChild();
        node = static_cast<CAnimationNode*>(next);
    }
    return nullptr;
}

void CAnimationNode::AnimateByName(std::uint32_t time, const char* wanted)
{
    if (!wanted)
        return;
    if (CAnimationNode* node = FindInWalk(wanted))
        node->Animate(time);
}

void CAnimationNode::AnimateFrameInSet(std::uint32_t time, const char* setName, const char* frameName)
{
    if (!setName)
        return;
    if (CAnimationNode* node = FindInWalk(setName))
        node->AnimateFrame(time, frameName);
}

void CAnimationNode::BindFrames(CFrameNode& root)
{
    // A failed lookup leaves frame null, and Animate then skips the pose. The frame is not owned,
    // so bind again if the frame tree is replaced.
    if (!frameRef.empty())
        frame = root.Find(frameRef.c_str());
    for (CObject* c = FirstChild(); c; c = c->NextSibling())
        static_cast<CAnimationNode*>(c)->BindFrames(root);
}
