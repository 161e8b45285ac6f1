/*
 * Finds how long a model's animation runs: the first animation set answers if its last time is not
 * 0, otherwise a recursive walk over the animation nodes does.
 */
#include "world/objects/ModelAnimation.h"

#include "render/models/CAnimationNode.h"
#include "render/models/CSkinMesh.h"

namespace {

std::uint32_t FirstLastTime(const CObject* node)
{
    for (; node; node = node->NextSibling()) {
        if (auto* animation = dynamic_cast<const CAnimationNode*>(node); animation && animation->lastTime != 0)
            return animation->lastTime;
        // A 0 from the children means no length was found there, and the walk moves on to the next
        // sibling.
        if (const std::uint32_t below = FirstLastTime(node->FirstChild()))
            return below;
    }
    return 0;
}

} // namespace

std::uint32_t GetAnimationLength(const CSkinMesh* model)
{
    if (!model)
        return 0;
    if (const CAnimationNode* set = model->FirstAnimationSet(); set && set->lastTime != 0)
        return set->lastTime;
    return FirstLastTime(model->animations.FirstChild());
}
