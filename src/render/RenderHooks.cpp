/*
 * Keeps one shared set of hooks and holders, each built on first use.
 */
#include "render/RenderHooks.h"

namespace render {

RenderHooks& Hooks()
{
    static RenderHooks hooks;
    return hooks;
}

DeviceHolders& Holders()
{
    static DeviceHolders holders;
    return holders;
}

bool Flag(RenderFlag flag) { return Hooks().flag && Hooks().flag(flag); }

} // namespace render
