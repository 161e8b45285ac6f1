// Brings GL up to date with the shadowed Direct3D states before a draw.
//
// Coordinates: a D3DX matrix in memory is the transposed GL matrix, so it
// loads as is. Modelview = World x View x S and projection = S x Proj x Z,
// where S flips z (so GL's eye space is right-handed and its lighting sees the
// viewer where Direct3D does) and Z maps Direct3D's depth range [0, 1] to GL's.
#include <algorithm>
#include <cmath>

#include "platform/d3d8/Device8.h"
#include "platform/d3d8/MatrixOps.h"
#include "platform/d3d8/FvfLayout.h"
#include "platform/d3d8/Texture8.h"

namespace d3d8 {

namespace {


// Right-multiplying by S negates the third column.
D3DMATRIX FlipZColumn(D3DMATRIX m)
{
    for (int i = 0; i < 4; ++i)
        m.m[i][2] = -m.m[i][2];
    return m;
}

GLenum CompareFunc(DWORD value, GLenum fallback)
{
    switch (value) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    case D3DCMP_ALWAYS: return GL_ALWAYS;
    default: return fallback;
    }
}

GLenum BlendFactor(DWORD value, GLenum fallback)
{
    switch (value) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return fallback;
    }
}

GLenum StencilOp(DWORD value)
{
    switch (value) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

void SetEnabled(GLenum cap, bool on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void ColourOf(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

GLenum CombineSource(DWORD arg)
{
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    case D3DTA_CURRENT:
    case D3DTA_TEMP: return GL_PREVIOUS;
    default: return GL_PRIMARY_COLOR; // DIFFUSE, and SPECULAR approximated by it
    }
}

GLenum ColourOperand(DWORD arg)
{
    const bool complement = arg & D3DTA_COMPLEMENT;
    if (arg & D3DTA_ALPHAREPLICATE)
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

GLenum AlphaOperand(DWORD arg) { return (arg & D3DTA_COMPLEMENT) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA; }

// One channel (colour or alpha) of a texture stage on GL_COMBINE.
void SetupCombiner(bool alpha, DWORD op, DWORD arg1, DWORD arg2, DWORD arg0)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum scaleName = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    const GLenum src[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                           alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                           alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
    const GLenum operand[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                               alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                               alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
    auto setArg = [&](int slot, DWORD arg) {
        glTexEnvi(GL_TEXTURE_ENV, src[slot], GLint(CombineSource(arg)));
        glTexEnvi(GL_TEXTURE_ENV, operand[slot], GLint(alpha ? AlphaOperand(arg) : ColourOperand(arg)));
    };
    auto setBlendBy = [&](GLenum source) {
        glTexEnvi(GL_TEXTURE_ENV, src[2], GLint(source));
        glTexEnvi(GL_TEXTURE_ENV, operand[2], GL_SRC_ALPHA);
    };
    GLenum mode = GL_MODULATE;
    float scale = 1.0f;
    setArg(0, arg1);
    setArg(1, arg2);
    switch (op) {
    case D3DTOP_SELECTARG1:
        mode = GL_REPLACE;
        break;
    case D3DTOP_SELECTARG2:
        mode = GL_REPLACE;
        setArg(0, arg2);
        break;
    case D3DTOP_MODULATE2X:
        scale = 2.0f;
        break;
    case D3DTOP_MODULATE4X:
        scale = 4.0f;
        break;
    case D3DTOP_ADD:
    case D3DTOP_ADDSMOOTH:
    case D3DTOP_MULTIPLYADD:
        mode = GL_ADD;
        break;
    case D3DTOP_ADDSIGNED:
        mode = GL_ADD_SIGNED;
        break;
    case D3DTOP_ADDSIGNED2X:
        mode = GL_ADD_SIGNED;
        scale = 2.0f;
        break;
    case D3DTOP_SUBTRACT:
        mode = GL_SUBTRACT;
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
        mode = GL_INTERPOLATE;
        setBlendBy(GL_PRIMARY_COLOR);
        break;
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
        mode = GL_INTERPOLATE;
        setBlendBy(GL_TEXTURE);
        break;
    case D3DTOP_BLENDFACTORALPHA:
        mode = GL_INTERPOLATE;
        setBlendBy(GL_CONSTANT);
        break;
    case D3DTOP_BLENDCURRENTALPHA:
        mode = GL_INTERPOLATE;
        setBlendBy(GL_PREVIOUS);
        break;
    case D3DTOP_LERP:
        mode = GL_INTERPOLATE;
        glTexEnvi(GL_TEXTURE_ENV, src[2], GLint(CombineSource(arg0)));
        glTexEnvi(GL_TEXTURE_ENV, operand[2], GLint(alpha ? AlphaOperand(arg0) : ColourOperand(arg0)));
        break;
    case D3DTOP_DOTPRODUCT3:
        mode = alpha ? GL_MODULATE : GL_DOT3_RGBA;
        break;
    default:
        break; // MODULATE and the rarer operations, which modulate
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, GLint(mode));
    glTexEnvf(GL_TEXTURE_ENV, scaleName, scale);
}

GLint AddressMode(DWORD value)
{
    switch (value) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

} // namespace

void Device8::ApplySampler(DWORD stage)
{
    const auto& s = m_tss[stage];
    const GLuint sampler = m_samplers[stage];
    const bool magLinear = s[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool minLinear = s[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (s[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (s[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(s[D3DTSS_ADDRESSU]));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(s[D3DTSS_ADDRESSV]));
    float border[4];
    ColourOf(s[D3DTSS_BORDERCOLOR], border);
    gl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    gl.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, D3DDWORDToFloat(s[D3DTSS_MIPMAPLODBIAS]));
    gl.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(s[D3DTSS_MAXMIPLEVEL]));
    const DWORD anisotropy = s[D3DTSS_MINFILTER] == D3DTEXF_ANISOTROPIC ? std::clamp<DWORD>(s[D3DTSS_MAXANISOTROPY], 1, 16) : 1;
    gl.SamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(anisotropy));
    m_dirtySamplers[stage] = false;
}

void Device8::ApplyRenderStates(bool pretransformed)
{
    const auto& rs = m_rs;
    SetEnabled(GL_DEPTH_TEST, m_hasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE);
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC], GL_LEQUAL));

    SetEnabled(GL_ALPHA_TEST, rs[D3DRS_ALPHATESTENABLE] != 0);
    glAlphaFunc(CompareFunc(rs[D3DRS_ALPHAFUNC], GL_ALWAYS), float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);

    SetEnabled(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
    GLenum src = BlendFactor(rs[D3DRS_SRCBLEND], GL_ONE);
    GLenum dst = BlendFactor(rs[D3DRS_DESTBLEND], GL_ZERO);
    // The "both" factors set source and destination together, whatever DESTBLEND says.
    if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA) {
        src = GL_SRC_ALPHA;
        dst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA) {
        src = GL_ONE_MINUS_SRC_ALPHA;
        dst = GL_SRC_ALPHA;
    }
    glBlendFunc(src, dst);
    static const GLenum ops[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    gl.BlendEquation(rs[D3DRS_BLENDOP] <= D3DBLENDOP_MAX ? ops[rs[D3DRS_BLENDOP]] : GL_FUNC_ADD);

    // Direct3D culls by the winding seen on screen; GL decides front by the
    // same on-screen winding, so CULL_CCW keeps clockwise faces.
    const DWORD cull = rs[D3DRS_CULLMODE];
    SetEnabled(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    glCullFace(GL_BACK);
    glFrontFace(cull == D3DCULL_CW ? GL_CCW : GL_CW);

    const DWORD fill = rs[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    SetEnabled(GL_DITHER, rs[D3DRS_DITHERENABLE] != 0);

    const DWORD write = rs[D3DRS_COLORWRITEENABLE];
    glColorMask(write & 1 ? GL_TRUE : GL_FALSE, write & 2 ? GL_TRUE : GL_FALSE, write & 4 ? GL_TRUE : GL_FALSE,
                write & 8 ? GL_TRUE : GL_FALSE);

    const bool stencil = m_hasStencil && rs[D3DRS_STENCILENABLE] != 0;
    SetEnabled(GL_STENCIL_TEST, stencil);
    glStencilFunc(CompareFunc(rs[D3DRS_STENCILFUNC], GL_ALWAYS), GLint(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
    glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]), StencilOp(rs[D3DRS_STENCILPASS]));
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);

    const float bias = float(rs[D3DRS_ZBIAS] & 0xFF);
    SetEnabled(GL_POLYGON_OFFSET_FILL, bias != 0.0f);
    glPolygonOffset(0.0f, -bias);

    const float pointSize = D3DDWORDToFloat(rs[D3DRS_POINTSIZE]);
    glPointSize(std::isfinite(pointSize) ? std::clamp(pointSize, 1.0f, 64.0f) : 1.0f);

    // Screen-space vertices are neither lit, fogged nor clipped by user planes.
    const bool lighting = !pretransformed && rs[D3DRS_LIGHTING] != 0;
    SetEnabled(GL_LIGHTING, lighting);
    float ambient[4];
    ColourOf(rs[D3DRS_AMBIENT], ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
    SetEnabled(GL_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != 0);

    DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    const bool fog = !pretransformed && rs[D3DRS_FOGENABLE] != 0 && fogMode >= D3DFOG_EXP && fogMode <= D3DFOG_LINEAR;
    SetEnabled(GL_FOG, fog);
    if (fog) {
        glFogi(GL_FOG_MODE, fogMode == D3DFOG_LINEAR ? GL_LINEAR : fogMode == D3DFOG_EXP ? GL_EXP : GL_EXP2);
        glFogf(GL_FOG_START, D3DDWORDToFloat(rs[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, D3DDWORDToFloat(rs[D3DRS_FOGEND]));
        glFogf(GL_FOG_DENSITY, D3DDWORDToFloat(rs[D3DRS_FOGDENSITY]));
        glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
        float colour[4];
        ColourOf(rs[D3DRS_FOGCOLOR], colour);
        glFogfv(GL_FOG_COLOR, colour);
    }
    for (DWORD i = 0; i < D3DMAXUSERCLIPPLANES; ++i)
        SetEnabled(GL_CLIP_PLANE0 + i, !pretransformed && (rs[D3DRS_CLIPPLANEENABLE] & (1u << i)) != 0);
}

void Device8::ApplyLightsAndPlanes()
{
    // Lights and planes are given in world space: GL takes them through the
    // modelview current at the call, so issue them under View x S.
    glMatrixMode(GL_MODELVIEW);
    const D3DMATRIX viewS = FlipZColumn(m_view);
    glLoadMatrixf(&viewS.m[0][0]);
    int glIndex = 0;
    for (const auto& [index, slot] : m_lights) {
        (void)index;
        if (!slot.enabled || glIndex >= 8)
            continue;
        const GLenum id = GL_LIGHT0 + GLenum(glIndex++);
        const D3DLIGHT8& l = slot.light;
        glEnable(id);
        const float diffuse[4] = {l.Diffuse.r, l.Diffuse.g, l.Diffuse.b, l.Diffuse.a};
        const float specular[4] = {l.Specular.r, l.Specular.g, l.Specular.b, l.Specular.a};
        const float ambient[4] = {l.Ambient.r, l.Ambient.g, l.Ambient.b, l.Ambient.a};
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_SPECULAR, specular);
        glLightfv(id, GL_AMBIENT, ambient);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            const float position[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            glLightfv(id, GL_POSITION, position);
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            const float position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
            glLightfv(id, GL_POSITION, position);
            const float a0 = l.Attenuation0, a1 = l.Attenuation1, a2 = l.Attenuation2;
            const bool none = a0 <= 0.0f && a1 <= 0.0f && a2 <= 0.0f;
            glLightf(id, GL_CONSTANT_ATTENUATION, none ? 1.0f : std::max(a0, 0.0f));
            glLightf(id, GL_LINEAR_ATTENUATION, std::max(a1, 0.0f));
            glLightf(id, GL_QUADRATIC_ATTENUATION, std::max(a2, 0.0f));
            if (l.Type == D3DLIGHT_SPOT) {
                const float direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                glLightfv(id, GL_SPOT_DIRECTION, direction);
                const float cutoff = std::clamp(l.Phi * 0.5f * 57.2957795f, 0.0f, 90.0f);
                glLightf(id, GL_SPOT_CUTOFF, cutoff);
                glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
    }
    for (; glIndex < 8; ++glIndex)
        glDisable(GL_LIGHT0 + GLenum(glIndex));
    for (DWORD i = 0; i < D3DMAXUSERCLIPPLANES; ++i) {
        const GLdouble plane[4] = {m_clipPlanes[i][0], m_clipPlanes[i][1], m_clipPlanes[i][2], m_clipPlanes[i][3]};
        glClipPlane(GL_CLIP_PLANE0 + i, plane);
    }
    m_dirtyLights = false;
}

void Device8::ApplyTransforms(bool pretransformed)
{
    const GLint bbh = GLint(m_params.BackBufferHeight);
    glViewport(GLint(m_viewport.X), bbh - GLint(m_viewport.Y + m_viewport.Height), GLsizei(m_viewport.Width),
               GLsizei(m_viewport.Height));
    if (pretransformed) {
        // Screen coordinates with Direct3D's pixel centres: pixel (i, j) is at
        // (i, j), half a pixel from GL's; y grows downwards; z is the depth.
        glDepthRange(0.0, 1.0);
        const float w = float(m_viewport.Width), h = float(m_viewport.Height);
        const float ortho[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 2.0f, 0,
                                 2.0f * (0.5f - float(m_viewport.X)) / w - 1.0f,
                                 1.0f - 2.0f * (0.5f - float(m_viewport.Y)) / h, -1.0f, 1.0f};
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(ortho);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    glDepthRange(m_viewport.MinZ, m_viewport.MaxZ);
    if (m_dirtyLights)
        ApplyLightsAndPlanes();
    // S x Proj x Z: negate Proj's third row, then z' = 2z - w.
    D3DMATRIX p = m_projection;
    for (int j = 0; j < 4; ++j)
        p.m[2][j] = -p.m[2][j];
    for (int i = 0; i < 4; ++i)
        p.m[i][2] = 2.0f * p.m[i][2] - p.m[i][3];
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&p.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    const D3DMATRIX modelview = FlipZColumn(Multiply(m_world, m_view));
    glLoadMatrixf(&modelview.m[0][0]);
}

void Device8::ApplyMaterial(const FvfLayout& layout)
{
    const bool specularOn = m_rs[D3DRS_SPECULARENABLE] != 0;
    const D3DMATERIAL8& m = m_material;
    const float diffuse[4] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a};
    const float ambient[4] = {m.Ambient.r, m.Ambient.g, m.Ambient.b, m.Ambient.a};
    const float specular[4] = {specularOn ? m.Specular.r : 0.0f, specularOn ? m.Specular.g : 0.0f,
                               specularOn ? m.Specular.b : 0.0f, specularOn ? m.Specular.a : 0.0f};
    const float emissive[4] = {m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a};
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emissive);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::isfinite(m.Power) ? std::clamp(m.Power, 0.0f, 128.0f) : 0.0f);

    // Vertex colours replace material colours only with COLORVERTEX on and the
    // named colour present in the vertices. GL tracks one property at a time.
    if (!m_rs[D3DRS_COLORVERTEX] || layout.diffuse < 0)
        return;
    const bool diffuseFromVertex = m_rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool ambientFromVertex = m_rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool emissiveFromVertex = m_rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
    GLenum tracked = 0;
    if (diffuseFromVertex && ambientFromVertex)
        tracked = GL_AMBIENT_AND_DIFFUSE;
    else if (diffuseFromVertex)
        tracked = GL_DIFFUSE;
    else if (ambientFromVertex)
        tracked = GL_AMBIENT;
    else if (emissiveFromVertex)
        tracked = GL_EMISSION;
    if (tracked) {
        glColorMaterial(GL_FRONT_AND_BACK, tracked);
        glEnable(GL_COLOR_MATERIAL);
    }
}

void Device8::ApplyStages(const FvfLayout& layout)
{
    bool enabled = true;
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        const auto& s = m_tss[stage];
        gl.ActiveTexture(GL_TEXTURE0 + stage);
        if (enabled && s[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            enabled = false; // this stage and every later one are off
        if (!enabled) {
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
            gl.BindSampler(stage, 0);
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        const DWORD colourOp = s[D3DTSS_COLOROP];
        DWORD alphaOp = s[D3DTSS_ALPHAOP];
        DWORD alphaArg1 = s[D3DTSS_ALPHAARG1];
        if (alphaOp == D3DTOP_DISABLE) {
            alphaOp = D3DTOP_SELECTARG1;
            alphaArg1 = D3DTA_CURRENT;
        }
        // A stage that reads an unbound texture reads opaque white.
        Texture8* texture = m_textures[stage];
        if (texture)
            texture->Bind();
        else
            glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
        if (m_dirtySamplers[stage])
            ApplySampler(stage);
        gl.BindSampler(stage, m_samplers[stage]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        float factor[4];
        ColourOf(m_rs[D3DRS_TEXTUREFACTOR], factor);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        SetupCombiner(false, colourOp, s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2], s[D3DTSS_COLORARG0]);
        SetupCombiner(true, alphaOp, alphaArg1, s[D3DTSS_ALPHAARG2], s[D3DTSS_ALPHAARG0]);
    }
    (void)layout;
    m_dirtyStages = false;
}

void Device8::ApplyForDraw(const FvfLayout& layout)
{
    const bool pretransformed = layout.pretransformed;
    if (m_dirtyRenderStates || pretransformed != m_lastPretransformed) {
        ApplyRenderStates(pretransformed);
        m_dirtyRenderStates = false;
    }
    bool dirtySampler = false;
    for (bool d : m_dirtySamplers)
        dirtySampler |= d;
    if (m_dirtyStages || dirtySampler)
        ApplyStages(layout);
    else {
        // Textures written since the last draw upload on bind; the others are bound already.
        for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES && m_tss[stage][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++stage) {
            if (m_textures[stage] && m_textures[stage]->NeedsUpload()) {
                gl.ActiveTexture(GL_TEXTURE0 + stage);
                m_textures[stage]->Bind();
            }
        }
    }
    if (m_dirtyTransforms || m_dirtyLights || pretransformed != m_lastPretransformed) {
        ApplyTransforms(pretransformed);
        // Lights and planes reach GL only with a transformed draw.
        m_dirtyTransforms = false;
    }
    if (!pretransformed && m_rs[D3DRS_LIGHTING])
        ApplyMaterial(layout);
    m_lastPretransformed = pretransformed;
    m_lastFvf = m_fvf;
}

} // namespace d3d8
