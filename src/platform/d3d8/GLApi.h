#pragma once
// Every OpenGL entry point the device calls, in one table. Version 1.1 calls
// link directly; later ones are fetched from the context once it exists.
// Going through the table lets the test hooks count what reaches GL.
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace d3d8 {

// name: the entry point without its "gl" prefix.
#define QVX_GL_LINKED(X)                                                                                             \
    X(AlphaFunc) X(BindTexture) X(BlendFunc) X(Clear) X(ClearColor) X(ClearDepth) X(ClearStencil) X(ClipPlane)        \
    X(Color4f) X(ColorMask) X(ColorMaterial) X(ColorPointer) X(CullFace) X(DeleteTextures) X(DepthFunc) X(DepthMask) \
    X(DepthRange) X(Disable) X(DisableClientState) X(DrawArrays) X(DrawElements) X(Enable) X(EnableClientState)      \
    X(Finish) X(Flush) X(Fogf) X(Fogfv) X(Fogi) X(FrontFace) X(GenTextures) X(LightModelfv) X(LightModeli) X(Lightf)  \
    X(Lightfv) X(LoadIdentity) X(LoadMatrixf) X(Materialf) X(Materialfv) X(MatrixMode) X(Normal3f) X(NormalPointer)  \
    X(PixelStorei) X(PointSize) X(PolygonMode) X(PolygonOffset) X(ReadPixels) X(Scissor) X(ShadeModel)              \
    X(StencilFunc) X(StencilMask) X(StencilOp) X(TexCoordPointer) X(TexEnvf) X(TexEnvfv) X(TexEnvi) X(TexImage2D)     \
    X(TexParameteri) X(VertexPointer) X(Viewport)

// name, pointer type, whether the device can do without it.
#define QVX_GL_FETCHED(X)                                                                                            \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC, false)                                                                  \
    X(ClientActiveTexture, PFNGLCLIENTACTIVETEXTUREARBPROC, false)                                                   \
    X(MultiTexCoord4f, PFNGLMULTITEXCOORD4FARBPROC, false)                                                           \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC, false)                                                              \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC, false)                                                        \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC, false)                                                              \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC, false)                                              \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC, false)                                                \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC, false)                                                            \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC, false)                                                      \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC, false)                                                            \
    X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC, false)                                                      \
    X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC, false)                                                              \
    X(GenSamplers, PFNGLGENSAMPLERSPROC, false)                                                                      \
    X(DeleteSamplers, PFNGLDELETESAMPLERSPROC, false)                                                                \
    X(BindSampler, PFNGLBINDSAMPLERPROC, false)                                                                      \
    X(SamplerParameteri, PFNGLSAMPLERPARAMETERIPROC, false)                                                          \
    X(SamplerParameterf, PFNGLSAMPLERPARAMETERFPROC, false)                                                          \
    X(SamplerParameterfv, PFNGLSAMPLERPARAMETERFVPROC, false)                                                        \
    X(GenerateMipmap, PFNGLGENERATEMIPMAPPROC, false)                                                                \
    X(BlendEquation, PFNGLBLENDEQUATIONPROC, false)                                                                  \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC, false)                                                          \
    X(SecondaryColorPointer, PFNGLSECONDARYCOLORPOINTERPROC, false)                                                  \
    X(GenBuffers, PFNGLGENBUFFERSPROC, false)                                                                        \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC, false)                                                                  \
    X(BindBuffer, PFNGLBINDBUFFERPROC, false)                                                                        \
    X(BufferData, PFNGLBUFFERDATAPROC, false)                                                                        \
    X(BufferSubData, PFNGLBUFFERSUBDATAPROC, false)                                                                  \
    X(ProvokingVertex, PFNGLPROVOKINGVERTEXPROC, true) /* flat shading picks the last vertex without it */

struct GLApi {
#define QVX_GL_MEMBER(name) decltype(&::gl##name) name = &::gl##name;
    QVX_GL_LINKED(QVX_GL_MEMBER)
#undef QVX_GL_MEMBER
#define QVX_GL_MEMBER(name, type, optional) type name = nullptr;
    QVX_GL_FETCHED(QVX_GL_MEMBER)
#undef QVX_GL_MEMBER

    // False when the context lacks something the device cannot do without.
    bool Load();
};

extern GLApi gl;

// Counting what the device sends to GL (tests). While counting, every call
// through the table is tallied by entry point.
void StartCountingGLCalls();
void StopCountingGLCalls();
// The tallies since the start: total calls, and "Name xN" for each entry point called.
unsigned CountedGLCalls();
std::string DescribeCountedGLCalls();

} // namespace d3d8
