#include "platform/d3d8/GLApi.h"

#include <SDL.h>

namespace d3d8 {

GLApi gl;

namespace {
template <class F>
bool Fetch(F& target, const char* name)
{
    target = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return target != nullptr;
}
} // namespace

bool GLApi::Load()
{
    bool ok = true;
    ok &= Fetch(ActiveTexture, "glActiveTexture");
    ok &= Fetch(ClientActiveTexture, "glClientActiveTexture");
    ok &= Fetch(MultiTexCoord4f, "glMultiTexCoord4f");
    ok &= Fetch(GenFramebuffers, "glGenFramebuffers");
    ok &= Fetch(DeleteFramebuffers, "glDeleteFramebuffers");
    ok &= Fetch(BindFramebuffer, "glBindFramebuffer");
    ok &= Fetch(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    ok &= Fetch(CheckFramebufferStatus, "glCheckFramebufferStatus");
    ok &= Fetch(GenRenderbuffers, "glGenRenderbuffers");
    ok &= Fetch(DeleteRenderbuffers, "glDeleteRenderbuffers");
    ok &= Fetch(BindRenderbuffer, "glBindRenderbuffer");
    ok &= Fetch(RenderbufferStorage, "glRenderbufferStorage");
    ok &= Fetch(BlitFramebuffer, "glBlitFramebuffer");
    ok &= Fetch(GenSamplers, "glGenSamplers");
    ok &= Fetch(DeleteSamplers, "glDeleteSamplers");
    ok &= Fetch(BindSampler, "glBindSampler");
    ok &= Fetch(SamplerParameteri, "glSamplerParameteri");
    ok &= Fetch(SamplerParameterf, "glSamplerParameterf");
    ok &= Fetch(SamplerParameterfv, "glSamplerParameterfv");
    ok &= Fetch(GenerateMipmap, "glGenerateMipmap");
    ok &= Fetch(BlendEquation, "glBlendEquation");
    ok &= Fetch(BlendFuncSeparate, "glBlendFuncSeparate");
    ok &= Fetch(SecondaryColorPointer, "glSecondaryColorPointer");
    Fetch(ProvokingVertex, "glProvokingVertex"); // optional: flat shading picks the last vertex without it
    return ok;
}

} // namespace d3d8
