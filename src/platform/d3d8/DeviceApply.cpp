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
    // The matrix is a by-value copy, so m_view can be passed in and stays as set. A translation
    // row (0, 0, 5, 1) becomes (0, 0, -5, 1): a point 5 units ahead in Direct3D lands at z = -5,
    // in front of a GL viewer who looks down negative z.
    for (int i = 0; i < 4; ++i)
        m.m[i][2] = -m.m[i][2];
    return m;
}

// Values outside the enumeration, such as 0, give the caller's fallback: GL_LEQUAL for depth,
// GL_ALWAYS for alpha and stencil.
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

// The two "both" factors have no single GL equivalent and come out as the fallback;
// ApplyRenderStates then replaces source and destination together.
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

// The names cross over: Direct3D's plain INCR wraps while GL's plain GL_INCR saturates. With 8
// stencil bits at 255, INCRSAT stays at 255 and INCR goes to 0. KEEP and unknown values both take
// the default.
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

// A D3DCOLOR is packed as ARGB and GL wants RGBA floats: 0x80FF0000 gives (1, 0, 0, 0.502). Alpha
// needs no mask because the shift leaves only the top byte of the 32-bit value.
void ColourOf(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// The mask drops the COMPLEMENT and ALPHAREPLICATE modifier bits, which become the operand in
// ColourOperand and AlphaOperand.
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

// ALPHAREPLICATE feeds the source's alpha to all three colour channels, which in GL is the choice
// of an alpha operand; COMPLEMENT selects the one-minus form of either.
GLenum ColourOperand(DWORD arg)
{
    const bool complement = arg & D3DTA_COMPLEMENT;
    if (arg & D3DTA_ALPHAREPLICATE)
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// ALPHAREPLICATE needs no check here, since the alpha channel reads alpha anyway.
GLenum AlphaOperand(DWORD arg) { return (arg & D3DTA_COMPLEMENT) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA; }

// One channel (colour or alpha) of a texture stage on GL_COMBINE.
Combiner CombinerFor(bool alpha, DWORD op, DWORD arg1, DWORD arg2, DWORD arg0)
{
    // The Combiner's own defaults stand for a plain modulate, so the cases below set only what
    // differs from that.
    Combiner c;
    auto setArg = [&](int slot, DWORD arg) {
        c.source[slot] = GLint(CombineSource(arg));
        c.operand[slot] = GLint(alpha ? AlphaOperand(arg) : ColourOperand(arg));
    };
    // GL_INTERPOLATE computes slot0 * w + slot1 * (1 - w), with w taken from slot 2. An alpha of
    // 0.25 thus gives a quarter of arg1 and three quarters of arg2, which is Direct3D's weighting.
    auto setBlendBy = [&](GLenum source) {
        c.source[2] = GLint(source);
        c.operand[2] = GL_SRC_ALPHA;
    };
    setArg(0, arg1);
    setArg(1, arg2);
    // The third argument only matters to the interpolating operations; the
    // others keep what GL has, so switching between them sends nothing.
    c.source[2] = -1;
    // A negative entry is the "leave alone" mark that SendCombiner tests for; real GL enum values
    // here are positive.
    c.operand[2] = -1;
    switch (op) {
    case D3DTOP_SELECTARG1:
        c.mode = GL_REPLACE;
        // GL_REPLACE reads slot 0 only, so slot 1 need not be sent.
        c.source[1] = c.operand[1] = -1;
        break;
    case D3DTOP_SELECTARG2:
        c.mode = GL_REPLACE;
        // GL_REPLACE cannot be told to read slot 1, so the second argument moves into slot 0.
        setArg(0, arg2);
        c.source[1] = c.operand[1] = -1;
        break;
    case D3DTOP_MODULATE2X:
        // The scale multiplies the combined result before it is clamped: 0.5 * 0.8 = 0.4 comes out
        // as 0.8.
        c.scale = 2.0f;
        break;
    case D3DTOP_MODULATE4X:
        c.scale = 4.0f;
        break;
    case D3DTOP_ADD:
    case D3DTOP_ADDSMOOTH:
    case D3DTOP_MULTIPLYADD:
        c.mode = GL_ADD;
        break;
    case D3DTOP_ADDSIGNED:
        // Computes arg1 + arg2 - 0.5, so 0.5 acts as zero: 0.75 with 0.5 stays 0.75. The 2X form
        // below doubles that result.
        c.mode = GL_ADD_SIGNED;
        break;
    case D3DTOP_ADDSIGNED2X:
        c.mode = GL_ADD_SIGNED;
        c.scale = 2.0f;
        break;
    case D3DTOP_SUBTRACT:
        c.mode = GL_SUBTRACT;
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
        c.mode = GL_INTERPOLATE;
        setBlendBy(GL_PRIMARY_COLOR);
        break;
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
        c.mode = GL_INTERPOLATE;
        setBlendBy(GL_TEXTURE);
        break;
    case D3DTOP_BLENDFACTORALPHA:
        c.mode = GL_INTERPOLATE;
        setBlendBy(GL_CONSTANT);
        break;
    case D3DTOP_BLENDCURRENTALPHA:
        c.mode = GL_INTERPOLATE;
        setBlendBy(GL_PREVIOUS);
        break;
    case D3DTOP_LERP:
        c.mode = GL_INTERPOLATE;
        // Direct3D weights arg1 by arg0 and arg2 by the rest, so arg0 belongs in the weight slot.
        setArg(2, arg0);
        break;
    case D3DTOP_DOTPRODUCT3:
        // GL_DOT3_RGBA writes the dot product to alpha as well and overrides the alpha combiner.
        // The alpha channel does not accept a dot-product mode, so it gets a valid one that has no
        // effect.
        c.mode = alpha ? GL_MODULATE : GL_DOT3_RGBA;
        break;
    default:
        break; // MODULATE and the rarer operations, which modulate
    }
    return c;
}

// Sends what differs between a channel's wanted combiner and what GL has;
// before() runs ahead of the first call, to select the unit.
template <class Before>
void SendCombiner(bool alpha, const Combiner& want, SentCombiner& sent, Before&& before)
{
    // Colour and alpha have separate GL parameter names for the same slots; picking the set up
    // front lets one loop serve both.
    const GLenum src[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                           alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                           alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
    const GLenum operand[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                               alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                               alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
    for (int i = 0; i < 3; ++i) {
        // For a skipped entry the record is left alone too. It still says what GL holds, so a
        // later operation that needs the slot compares against the truth.
        if (want.source[i] >= 0)
            sent.source[i].Update(want.source[i], [&] {
                // Selecting the unit inside the callback means that a stage with nothing to change
                // does not switch the active unit.
                before();
                gl.TexEnvi(GL_TEXTURE_ENV, src[i], want.source[i]);
            });
        if (want.operand[i] >= 0)
            sent.operand[i].Update(want.operand[i], [&] {
                before();
                gl.TexEnvi(GL_TEXTURE_ENV, operand[i], want.operand[i]);
            });
    }
    sent.mode.Update(want.mode, [&] {
        before();
        gl.TexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, want.mode);
    });
    sent.scale.Update(want.scale, [&] {
        before();
        gl.TexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, want.scale);
    });
}

Colour4 ColourOf(D3DCOLOR c)
{
    Colour4 out;
    ColourOf(c, out.data());
    return out;
}

// CLAMP repeats the edge texel and so maps to GL_CLAMP_TO_EDGE, which does not blend in the border
// colour. WRAP and unknown values repeat.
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

// Works out the wanted parameters from the stage states, then sends the differing ones to the
// stage's sampler object. The calls name that object directly, so no texture unit has to be
// selected first.
void Device8::ApplySampler(DWORD stage)
{
    const auto& s = m_tss[stage];
    SamplerParameters want;
    // Direct3D numbers the filters NONE 0, POINT 1, LINEAR 2 and ANISOTROPIC 3, so the comparison
    // counts anisotropic as linear too.
    const bool magLinear = s[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool minLinear = s[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
    want.magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
    want.minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    // With MIPFILTER at NONE neither branch runs, and the filter chosen above, which ignores mip
    // levels, stays.
    if (s[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
        want.minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (s[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
        want.minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    want.wrapS = AddressMode(s[D3DTSS_ADDRESSU]);
    want.wrapT = AddressMode(s[D3DTSS_ADDRESSV]);
    want.border = ColourOf(s[D3DTSS_BORDERCOLOR]);
    want.lodBias = D3DDWORDToFloat(s[D3DTSS_MIPMAPLODBIAS]);
    // MAXMIPLEVEL is the index of the largest level allowed, not a count: 2 keeps levels 0 and 1
    // out of use, which is a minimum LOD of 2.0.
    want.minLod = float(s[D3DTSS_MAXMIPLEVEL]);
    // An anisotropy of 1 means off. The lower clamp matters because GL rejects anything below 1: a
    // setting of 0 becomes 1, and 32 becomes 16.
    want.anisotropy = float(
        s[D3DTSS_MINFILTER] == D3DTEXF_ANISOTROPIC ? std::clamp<DWORD>(s[D3DTSS_MAXANISOTROPY], 1, 16) : 1);

    const GLuint sampler = m_samplers[stage];
    SentSampler& sent = m_sent.units[stage].samplerParameters;
    // Each parameter has its own record, so changing one filter sends one call and not the whole
    // set.
    auto integer = [&](Sent<GLint>& piece, GLenum name, GLint value) {
        piece.Update(value, [&] { gl.SamplerParameteri(sampler, name, value); });
    };
    auto real = [&](Sent<float>& piece, GLenum name, float value) {
        piece.Update(value, [&] { gl.SamplerParameterf(sampler, name, value); });
    };
    integer(sent.magFilter, GL_TEXTURE_MAG_FILTER, want.magFilter);
    integer(sent.minFilter, GL_TEXTURE_MIN_FILTER, want.minFilter);
    integer(sent.wrapS, GL_TEXTURE_WRAP_S, want.wrapS);
    integer(sent.wrapT, GL_TEXTURE_WRAP_T, want.wrapT);
    sent.border.Update(want.border, [&] { gl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, want.border.data()); });
    real(sent.lodBias, GL_TEXTURE_LOD_BIAS, want.lodBias);
    real(sent.minLod, GL_TEXTURE_MIN_LOD, want.minLod);
    real(sent.anisotropy, GL_TEXTURE_MAX_ANISOTROPY_EXT, want.anisotropy);
}

// Translates the whole m_rs array each time it runs and relies on the m_sent records to drop what
// GL already has. Parameters of a feature that is off are not sent; their records still describe
// GL, so switching the feature on later sends just what has changed meanwhile.
void Device8::ApplyRenderStates(bool pretransformed)
{
    const auto& rs = m_rs;
    GLSentState& sent = m_sent;
    // Anything but D3DZB_FALSE counts as on, including D3DZB_USEW. With the test off GL writes no
    // depth either, whatever the mask below says.
    sent.SetEnabled(GL_DEPTH_TEST, m_hasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE);
    const GLboolean depthMask = rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE;
    sent.depthMask.Update(depthMask, [&] { gl.DepthMask(depthMask); });
    const GLenum depthFunc = CompareFunc(rs[D3DRS_ZFUNC], GL_LEQUAL);
    sent.depthFunc.Update(depthFunc, [&] { gl.DepthFunc(depthFunc); });

    const bool alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
    sent.SetEnabled(GL_ALPHA_TEST, alphaTest);
    if (alphaTest) {
        // The function is stored as a float so that it shares one record with the reference; GL
        // enum values this small convert exactly. Only the low byte of ALPHAREF counts: 0x80
        // becomes 128 / 255, about 0.502.
        const std::array<float, 2> alpha = {float(CompareFunc(rs[D3DRS_ALPHAFUNC], GL_ALWAYS)),
                                            float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f};
        sent.alphaFunc.Update(alpha, [&] { gl.AlphaFunc(GLenum(alpha[0]), alpha[1]); });
    }

    const bool blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    sent.SetEnabled(GL_BLEND, blend);
    if (blend) {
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
        // Both factors form one record because a single GL call sets them: a change in either
        // resends the pair.
        const std::array<GLenum, 2> factors = {src, dst};
        sent.blendFunc.Update(factors, [&] { gl.BlendFunc(src, dst); });
        // Indexed by the D3DBLENDOP value. Those start at 1, so entry 0 is filler that falls back
        // to adding, and the check below keeps larger values inside the table.
        static const GLenum ops[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
        const GLenum op = rs[D3DRS_BLENDOP] <= D3DBLENDOP_MAX ? ops[rs[D3DRS_BLENDOP]] : GL_FUNC_ADD;
        sent.blendEquation.Update(op, [&] { gl.BlendEquation(op); });
    }

    // Direct3D culls by the winding seen on screen; GL decides front by the
    // same on-screen winding, so CULL_CCW keeps clockwise faces.
    const DWORD cull = rs[D3DRS_CULLMODE];
    // CULL_NONE and unknown values draw both faces.
    const bool culling = cull == D3DCULL_CW || cull == D3DCULL_CCW;
    sent.SetEnabled(GL_CULL_FACE, culling);
    if (culling) {
        sent.cullFace.Update(GL_BACK, [&] { gl.CullFace(GL_BACK); });
        // GL_BACK is what gets culled in either mode; only the meaning of "front" changes. CULL_CW
        // makes counter-clockwise faces the front, so the clockwise ones go.
        const GLenum front = cull == D3DCULL_CW ? GL_CCW : GL_CW;
        sent.frontFace.Update(front, [&] { gl.FrontFace(front); });
    }

    const DWORD fill = rs[D3DRS_FILLMODE];
    const GLenum polygonMode = fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
    sent.polygonMode.Update(polygonMode, [&] { gl.PolygonMode(GL_FRONT_AND_BACK, polygonMode); });
    const GLenum shade = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH;
    sent.shadeModel.Update(shade, [&] { gl.ShadeModel(shade); });
    sent.SetEnabled(GL_DITHER, rs[D3DRS_DITHERENABLE] != 0);

    const DWORD write = rs[D3DRS_COLORWRITEENABLE];
    // Bits 0 to 3 are red, green, blue and alpha: a value of 7 writes the colour and leaves the
    // target's alpha as it is.
    const std::array<GLboolean, 4> mask = {GLboolean(write & 1 ? GL_TRUE : GL_FALSE),
                                           GLboolean(write & 2 ? GL_TRUE : GL_FALSE),
                                           GLboolean(write & 4 ? GL_TRUE : GL_FALSE),
                                           GLboolean(write & 8 ? GL_TRUE : GL_FALSE)};
    sent.colourMask.Update(mask, [&] { gl.ColorMask(mask[0], mask[1], mask[2], mask[3]); });

    const bool stencil = m_hasStencil && rs[D3DRS_STENCILENABLE] != 0;
    sent.SetEnabled(GL_STENCIL_TEST, stencil);
    if (stencil) {
        // GL takes function, reference and mask in one call, so they are recorded together and a
        // new reference alone resends all three.
        const std::array<GLuint, 3> func = {CompareFunc(rs[D3DRS_STENCILFUNC], GL_ALWAYS), rs[D3DRS_STENCILREF],
                                            rs[D3DRS_STENCILMASK]};
        sent.stencilFunc.Update(func, [&] { gl.StencilFunc(func[0], GLint(func[1]), func[2]); });
        // Same order as the GL call: stencil fails, stencil passes but depth fails, both pass.
        const std::array<GLenum, 3> ops = {StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                                           StencilOp(rs[D3DRS_STENCILPASS])};
        sent.stencilOp.Update(ops, [&] { gl.StencilOp(ops[0], ops[1], ops[2]); });
        const GLuint writeMask = rs[D3DRS_STENCILWRITEMASK];
        sent.stencilMask.Update(writeMask, [&] { gl.StencilMask(writeMask); });
    }

    // A higher Direct3D bias brings a surface nearer, and in GL negative offset units do that, so
    // a bias of 4 is sent as -4 units. The slope factor stays 0, which makes the shift independent
    // of the polygon's tilt.
    const float bias = float(rs[D3DRS_ZBIAS] & 0xFF);
    sent.SetEnabled(GL_POLYGON_OFFSET_FILL, bias != 0.0f);
    if (bias != 0.0f)
        sent.polygonOffset.Update(bias, [&] { gl.PolygonOffset(0.0f, -bias); });

    const float pointSize = D3DDWORDToFloat(rs[D3DRS_POINTSIZE]);
    // The finite check comes first because std::clamp would pass a NaN straight through.
    const float size = std::isfinite(pointSize) ? std::clamp(pointSize, 1.0f, 64.0f) : 1.0f;
    sent.pointSize.Update(size, [&] { gl.PointSize(size); });

    // Screen-space vertices are neither lit, fogged nor clipped by user planes.
    const bool lighting = !pretransformed && rs[D3DRS_LIGHTING] != 0;
    sent.SetEnabled(GL_LIGHTING, lighting);
    if (lighting) {
        // Scene-wide ambient, which GL adds on top of each light's own ambient colour.
        const Colour4 ambient = ColourOf(rs[D3DRS_AMBIENT]);
        sent.ambient.Update(ambient, [&] { gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.data()); });
        const GLint localViewer = rs[D3DRS_LOCALVIEWER] ? 1 : 0;
        sent.localViewer.Update(localViewer, [&] { gl.LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer); });
        // Sent only for lit draws, since normals have no say in the others here.
        sent.SetEnabled(GL_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != 0);
    }

    // Table fog wins over vertex fog when both are set; either one ends up driving the same GL
    // fog.
    DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    // The accepted modes run from EXP (1) through EXP2 (2) to LINEAR (3), so NONE and out-of-range
    // values switch fog off.
    const bool fog = !pretransformed && rs[D3DRS_FOGENABLE] != 0 && fogMode >= D3DFOG_EXP && fogMode <= D3DFOG_LINEAR;
    sent.SetEnabled(GL_FOG, fog);
    if (fog) {
        const GLint mode = fogMode == D3DFOG_LINEAR ? GL_LINEAR : fogMode == D3DFOG_EXP ? GL_EXP : GL_EXP2;
        // The coordinate source goes out along with the mode, so it is in place from the first
        // fogged draw on.
        sent.fogMode.Update(mode, [&] {
            gl.Fogi(GL_FOG_MODE, mode);
            gl.Fogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
        });
        const float start = D3DDWORDToFloat(rs[D3DRS_FOGSTART]), end = D3DDWORDToFloat(rs[D3DRS_FOGEND]),
                    density = D3DDWORDToFloat(rs[D3DRS_FOGDENSITY]);
        sent.fogStart.Update(start, [&] { gl.Fogf(GL_FOG_START, start); });
        sent.fogEnd.Update(end, [&] { gl.Fogf(GL_FOG_END, end); });
        sent.fogDensity.Update(density, [&] { gl.Fogf(GL_FOG_DENSITY, density); });
        const Colour4 colour = ColourOf(rs[D3DRS_FOGCOLOR]);
        sent.fogColour.Update(colour, [&] { gl.Fogfv(GL_FOG_COLOR, colour.data()); });
    }
    // CLIPPLANEENABLE is a bit mask: 5 enables planes 0 and 2. The equations themselves come from
    // ApplyLightsAndPlanes.
    for (DWORD i = 0; i < D3DMAXUSERCLIPPLANES; ++i)
        sent.SetEnabled(GL_CLIP_PLANE0 + i, !pretransformed && (rs[D3DRS_CLIPPLANEENABLE] & (1u << i)) != 0);
}

void Device8::ApplyLightsAndPlanes()
{
    // Lights and planes are given in world space: GL takes them through the
    // modelview current at the call, so issue them under View x S.
    m_sent.SelectMatrix(GL_MODELVIEW);
    // The world matrix is left out: lights and planes stay where they are while objects move. GL
    // stores the transformed result, which is why a changed view means sending them again.
    const D3DMATRIX viewS = FlipZColumn(m_view);
    gl.LoadMatrixf(&viewS.m[0][0]);
    // Tells ApplyTransforms that the modelview is no longer world-view, so it reloads that matrix
    // even when neither world nor view has changed.
    m_sent.modelview = GLSentState::Loaded::Other;
    // GL slots are filled without gaps: with lights 2, 5 and 9 enabled they become GL lights 0, 1
    // and 2. Enabled lights beyond the eighth are left out, highest indices first.
    int glIndex = 0;
    for (const auto& [index, slot] : m_lights) {
        (void)index;
        if (!slot.enabled || glIndex >= 8)
            continue;
        const GLenum id = GL_LIGHT0 + GLenum(glIndex++);
        const D3DLIGHT8& l = slot.light;
        m_sent.SetEnabled(id, true);
        const float diffuse[4] = {l.Diffuse.r, l.Diffuse.g, l.Diffuse.b, l.Diffuse.a};
        const float specular[4] = {l.Specular.r, l.Specular.g, l.Specular.b, l.Specular.a};
        const float ambient[4] = {l.Ambient.r, l.Ambient.g, l.Ambient.b, l.Ambient.a};
        gl.Lightfv(id, GL_DIFFUSE, diffuse);
        gl.Lightfv(id, GL_SPECULAR, specular);
        gl.Lightfv(id, GL_AMBIENT, ambient);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // Direct3D gives the way the light travels, GL wants the direction towards it, with w
            // = 0 marking it as infinitely far. Light shining down, (0, -1, 0), becomes (0, 1, 0,
            // 0).
            const float position[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            gl.Lightfv(id, GL_POSITION, position);
            // Cone and attenuation are reset because this GL slot may have held a spot or point
            // light before; 180 degrees means no cone.
            gl.Lightf(id, GL_SPOT_CUTOFF, 180.0f);
            gl.Lightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
            gl.Lightf(id, GL_LINEAR_ATTENUATION, 0.0f);
            gl.Lightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            const float position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
            gl.Lightfv(id, GL_POSITION, position);
            const float a0 = l.Attenuation0, a1 = l.Attenuation1, a2 = l.Attenuation2;
            // GL divides by a0 + a1 * d + a2 * d * d. With all three at zero that would be a
            // division by zero, so the constant term becomes 1 and the light keeps full strength
            // at any distance. Negative terms are raised to 0, as GL refuses them.
            const bool none = a0 <= 0.0f && a1 <= 0.0f && a2 <= 0.0f;
            gl.Lightf(id, GL_CONSTANT_ATTENUATION, none ? 1.0f : std::max(a0, 0.0f));
            gl.Lightf(id, GL_LINEAR_ATTENUATION, std::max(a1, 0.0f));
            gl.Lightf(id, GL_QUADRATIC_ATTENUATION, std::max(a2, 0.0f));
            if (l.Type == D3DLIGHT_SPOT) {
                // Not negated, unlike the directional case: GL's spot direction is also the way
                // the light points.
                const float direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                gl.Lightfv(id, GL_SPOT_DIRECTION, direction);
                // Phi is the full cone angle in radians, GL's cutoff the half angle in degrees:
                // 1.5708 * 0.5 * 57.2958 is 45. The clamp holds the result in GL's range for
                // cones.
                const float cutoff = std::clamp(l.Phi * 0.5f * 57.2957795f, 0.0f, 90.0f);
                gl.Lightf(id, GL_SPOT_CUTOFF, cutoff);
                gl.Lightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            } else {
                gl.Lightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
    }
    // Switches off the remaining slots; otherwise a light disabled since the last pass would go on
    // shining.
    for (; glIndex < 8; ++glIndex)
        m_sent.SetEnabled(GL_LIGHT0 + GLenum(glIndex), false);
    // GL does not learn the equation of a plane skipped here, so this method has to run again
    // before a newly enabled plane can clip correctly.
    for (DWORD i = 0; i < D3DMAXUSERCLIPPLANES; ++i) {
        // A plane no draw clips by need not follow the view.
        if (!(m_rs[D3DRS_CLIPPLANEENABLE] & (1u << i)))
            continue;
        const GLdouble plane[4] = {m_clipPlanes[i][0], m_clipPlanes[i][1], m_clipPlanes[i][2], m_clipPlanes[i][3]};
        gl.ClipPlane(GL_CLIP_PLANE0 + i, plane);
    }
    m_dirtyLights = false;
}

void Device8::ApplyTransforms(bool pretransformed)
{
    using Loaded = GLSentState::Loaded;
    // GL measures the viewport from the bottom edge. In a back buffer 480 high, a viewport at Y
    // 100 with height 200 starts at 480 - 300 = 180.
    const GLint bbh = GLint(m_params.BackBufferHeight);
    const std::array<GLint, 4> viewport = {GLint(m_viewport.X), bbh - GLint(m_viewport.Y + m_viewport.Height),
                                           GLint(m_viewport.Width), GLint(m_viewport.Height)};
    m_sent.viewport.Update(viewport, [&] { gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]); });
    if (pretransformed) {
        // The z of a screen-space vertex already is the final depth, so the viewport's MinZ and
        // MaxZ must not scale it again.
        const std::array<float, 2> range = {0.0f, 1.0f};
        m_sent.depthRange.Update(range, [&] { gl.DepthRange(0.0, 1.0); });
        // Screen-space and world-space draws share GL's projection matrix, so it is reloaded after
        // a draw of the other kind even if the viewport is unchanged.
        if (m_dirtyScreenOrtho || m_sent.projection != Loaded::ScreenOrtho) {
            // Screen coordinates with Direct3D's pixel centres: pixel (i, j) is at
            // (i, j), half a pixel from GL's; y grows downwards; z is the depth.
            // An edge through a row of pixel centres belongs to the shape below
            // it in Direct3D but above it in GL, whose y grows upwards: a
            // shift far below any sampling step moves such edges off the
            // centres, so a quad from y 36 to 60 fills rows 36 to 59 as there.
            constexpr float kEdgeShift = 1.0f / 256.0f;
            const float w = float(m_viewport.Width), h = float(m_viewport.Height);
            // Laid out by columns, with the translation last. For a 640-wide viewport at X 0, x =
            // 0 maps to 1 / 640 - 1, the centre of the leftmost pixel. Depth becomes 2z - 1, which
            // the depth range above turns back into z.
            const float ortho[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 2.0f, 0,
                                     2.0f * (0.5f - float(m_viewport.X)) / w - 1.0f,
                                     1.0f - 2.0f * (0.5f - float(m_viewport.Y) - kEdgeShift) / h, -1.0f, 1.0f};
            m_sent.SelectMatrix(GL_PROJECTION);
            gl.LoadMatrixf(ortho);
            m_sent.projection = Loaded::ScreenOrtho;
            m_dirtyScreenOrtho = false;
        }
        // The vertices are in their final place already, so no world or view may move them.
        if (m_sent.modelview != Loaded::Identity) {
            m_sent.SelectMatrix(GL_MODELVIEW);
            gl.LoadIdentity();
            m_sent.modelview = Loaded::Identity;
        }
        // Leaving here keeps m_dirtyLights, m_dirtyProjection and m_dirtyTransforms set, so
        // changes made meanwhile still reach GL at the next world-space draw.
        return;
    }
    const std::array<float, 2> range = {m_viewport.MinZ, m_viewport.MaxZ};
    m_sent.depthRange.Update(range, [&] { gl.DepthRange(range[0], range[1]); });
    // Has to come before the modelview is loaded below, because it overwrites that matrix with the
    // view alone.
    if (m_dirtyLights)
        ApplyLightsAndPlanes();
    if (m_dirtyProjection || m_sent.projection != Loaded::Perspective) {
        // S x Proj x Z: negate Proj's third row, then z' = 2z - w.
        D3DMATRIX p = m_projection;
        // Cancels the z flip in the modelview: S applied twice is the identity, so x, y and w in
        // clip space come out as in Direct3D.
        for (int j = 0; j < 4; ++j)
            p.m[2][j] = -p.m[2][j];
        // Direct3D clips z to 0..w, GL to -w..w. A near point with z = 0 goes to -w, and a far one
        // with z = w stays at w.
        for (int i = 0; i < 4; ++i)
            p.m[i][2] = 2.0f * p.m[i][2] - p.m[i][3];
        m_sent.SelectMatrix(GL_PROJECTION);
        gl.LoadMatrixf(&p.m[0][0]);
        m_sent.projection = Loaded::Perspective;
        m_dirtyProjection = false;
    }
    if (m_dirtyTransforms || m_sent.modelview != Loaded::WorldView) {
        m_sent.SelectMatrix(GL_MODELVIEW);
        // Vectors are rows in Direct3D, so the world matrix stands on the left and acts first.
        const D3DMATRIX modelview = FlipZColumn(Multiply(m_world, m_view));
        gl.LoadMatrixf(&modelview.m[0][0]);
        m_sent.modelview = Loaded::WorldView;
        m_dirtyTransforms = false;
    }
}

// Reached only for lit world-space draws. The order inside matters: tracking off, material sent,
// then tracking on again if the vertices supply a colour.
void Device8::ApplyMaterial(const FvfLayout& layout)
{
    const bool specularOn = m_rs[D3DRS_SPECULARENABLE] != 0;
    const D3DMATERIAL8& m = m_material;
    SentMaterial want;
    want.diffuse = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a};
    want.ambient = {m.Ambient.r, m.Ambient.g, m.Ambient.b, m.Ambient.a};
    // With specular off, want.specular keeps SentMaterial's default, so switching
    // D3DRS_SPECULARENABLE can make the material count as changed.
    if (specularOn)
        want.specular = {m.Specular.r, m.Specular.g, m.Specular.b, m.Specular.a};
    want.emissive = {m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a};
    // GL accepts a shininess from 0 to 128 only. A NaN or infinite power becomes 0, which the
    // clamp alone would not ensure.
    want.shininess = std::isfinite(m.Power) ? std::clamp(m.Power, 0.0f, 128.0f) : 0.0f;

    // Vertex colours replace material colours only with COLORVERTEX on and the
    // named colour present in the vertices. GL tracks one property at a time.
    GLenum tracked = 0;
    if (m_rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0) {
        const bool diffuseFromVertex = m_rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        const bool ambientFromVertex = m_rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        const bool emissiveFromVertex = m_rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
        // Diffuse and ambient together are the one pair GL can track at once. Emissive follows the
        // vertex colour only when neither of those does.
        if (diffuseFromVertex && ambientFromVertex)
            tracked = GL_AMBIENT_AND_DIFFUSE;
        else if (diffuseFromVertex)
            tracked = GL_DIFFUSE;
        else if (ambientFromVertex)
            tracked = GL_AMBIENT;
        else if (emissiveFromVertex)
            tracked = GL_EMISSION;
    }
    // While GL tracks the vertex colour, the tracked property takes whatever
    // colour comes along: the material is given again (untracked) after that.
    if (m_sent.MaybeEnabled(GL_COLOR_MATERIAL) || !m_sent.material.known || !(m_sent.material.value == want)) {
        // Must come before the material calls: while tracking is on, GL ignores a value given for
        // the tracked property.
        m_sent.SetEnabled(GL_COLOR_MATERIAL, false);
        gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, want.diffuse.data());
        gl.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, want.ambient.data());
        gl.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, want.specular.data());
        gl.Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, want.emissive.data());
        gl.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, want.shininess);
        // The record is written by hand because one value stands for five GL calls, and because
        // the test above also fires when only tracking has disturbed the material.
        m_sent.material.value = want;
        m_sent.material.known = true;
    }
    if (tracked) {
        // The property is chosen before tracking is switched on, since enabling copies the current
        // colour at once into whatever property is selected.
        m_sent.colourMaterial.Update(tracked, [&] { gl.ColorMaterial(GL_FRONT_AND_BACK, tracked); });
        m_sent.SetEnabled(GL_COLOR_MATERIAL, true);
    }
}

void Device8::ApplyStage(DWORD stage, bool enabled)
{
    SentUnit& unit = m_sent.units[stage];
    // Passed into the callbacks so that the unit becomes active only when something is really sent
    // to it.
    auto select = [&] { m_sent.SelectUnit(stage); };
    if (!enabled) {
        // Nothing but the switch is sent for a stage that is off.
        unit.enabled.Update(false, [&] {
            select();
            gl.Disable(GL_TEXTURE_2D);
        });
        return;
    }
    const auto& s = m_tss[stage];
    unit.enabled.Update(true, [&] {
        select();
        gl.Enable(GL_TEXTURE_2D);
    });
    // A stage that reads an unbound texture reads opaque white.
    Texture8* texture = m_textures[stage];
    if (texture && texture->NeedsUpload()) {
        // The unit has to be active first, or the texture would be bound to whichever unit was
        // used last.
        select();
        texture->Bind();
        // Bind has already changed GL, so the record is set directly; going through Update would
        // bind a second time.
        unit.texture.value = texture->Name();
        unit.texture.known = true;
    } else {
        const GLuint name = texture ? texture->Name() : m_whiteTexture;
        unit.texture.Update(name, [&] {
            select();
            gl.BindTexture(GL_TEXTURE_2D, name);
        });
    }
    ApplySampler(stage);
    // glBindSampler takes the unit number itself, so no unit needs selecting.
    unit.sampler.Update(m_samplers[stage], [&] { gl.BindSampler(stage, m_samplers[stage]); });

    DWORD alphaOp = s[D3DTSS_ALPHAOP];
    DWORD alphaArg1 = s[D3DTSS_ALPHAARG1];
    // A stage with only its alpha operation disabled passes the previous stage's alpha through. GL
    // has no such switch per channel, so it is written as "replace with current".
    if (alphaOp == D3DTOP_DISABLE) {
        alphaOp = D3DTOP_SELECTARG1;
        alphaArg1 = D3DTA_CURRENT;
    }
    const Combiner colour = CombinerFor(false, s[D3DTSS_COLOROP], s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2],
                                        s[D3DTSS_COLORARG0]);
    const Combiner alpha = CombinerFor(true, alphaOp, alphaArg1, s[D3DTSS_ALPHAARG2], s[D3DTSS_ALPHAARG0]);
    // The combiner settings below have no effect in any other environment mode.
    unit.envMode.Update(GL_COMBINE, [&] {
        select();
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    });
    // Direct3D has one texture factor for the device, GL one constant colour per unit, so each
    // enabled unit receives its own copy.
    const Colour4 factor = ColourOf(m_rs[D3DRS_TEXTUREFACTOR]);
    unit.factor.Update(factor, [&] {
        select();
        gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor.data());
    });
    SendCombiner(false, colour, unit.colour, select);
    SendCombiner(true, alpha, unit.alpha, select);
}

void Device8::ApplyStages()
{
    bool enabled = true;
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        // The first disabled stage ends the chain: with stage 1 disabled, stage 2 is off as well,
        // whatever its own operation says.
        if (enabled && m_tss[stage][D3DTSS_COLOROP] == D3DTOP_DISABLE)
            enabled = false; // this stage and every later one are off
        // Stages past the end are still visited, because their units may be enabled from an
        // earlier setup.
        ApplyStage(stage, enabled);
    }
    m_dirtyStages = false;
}

// Brings over render states, stages, transforms and finally the material. The layout takes part
// because it tells whether vertices are pretransformed and whether they carry a diffuse colour.
void Device8::ApplyForDraw(const FvfLayout& layout)
{
    const bool pretransformed = layout.pretransformed;
    // A switch between screen-space and world-space vertices changes lighting, fog and clipping
    // even when no render state was touched.
    if (m_dirtyRenderStates || pretransformed != m_lastPretransformed) {
        ApplyRenderStates(pretransformed);
        m_dirtyRenderStates = false;
    }
    if (m_dirtyStages) {
        ApplyStages();
    } else {
        // Textures written since the last draw upload on bind; the others are bound already.
        for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES && m_tss[stage][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++stage)
            if (m_textures[stage] && m_textures[stage]->NeedsUpload())
                ApplyStage(stage, true);
    }
    // Called for each draw without a flag of its own: it checks the separate matrix and light
    // flags, and what the GL matrices hold at the moment.
    ApplyTransforms(pretransformed);
    // Runs for each lit draw because the tracked vertex colour depends on this draw's layout,
    // which no dirty flag covers.
    if (!pretransformed && m_rs[D3DRS_LIGHTING])
        ApplyMaterial(layout);
    // Stored only now, since the comparison at the top needs the previous draw's value.
    m_lastPretransformed = pretransformed;
}

} // namespace d3d8
