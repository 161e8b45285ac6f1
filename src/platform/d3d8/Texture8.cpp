/*
 * Keeps texture images in system memory, lends them out through locks and copies them to GL when a
 * texture is bound. A lock that may write marks the texture dirty, and the next Bind uploads every
 * level and clears the mark. A surface either forwards to one level of a texture, which it keeps
 * alive with a reference, or owns a single image that has no GL side. Levels are laid out once in
 * the constructor and not resized afterwards.
 */
#include "platform/d3d8/Texture8.h"

#include <algorithm>

#include "platform/d3d8/Device8.h"

namespace d3d8 {

// Pitches and lock offsets are built on this, so a format that yields 0 would give levels without
// any bytes.
UINT FormatBytesPerPixel(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8:
        return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
        return 1;
    default:
        return 0;
    }
}

namespace {

struct GLFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

// The packed 16-bit types ending in REV, read as BGRA, match Direct3D's words with alpha in the
// top bits. The X formats get an internal format without alpha, so GL drops the unused bits and
// samples them as opaque.
GLFormat ToGL(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case D3DFMT_X8R8G8B8:
        return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
    case D3DFMT_R5G6B5:
        return {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case D3DFMT_X1R5G5B5:
        return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case D3DFMT_A1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case D3DFMT_A4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case D3DFMT_X4R4G4B4:
        return {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case D3DFMT_A8:
        return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE};
    case D3DFMT_L8:
        return {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case D3DFMT_A8L8:
        return {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    default:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    }
}

} // namespace

// Each level halves the one before, with no side below 1, and the chain stops at 1x1 even if more
// levels were asked for. 64x16 with levels 10 gives 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1:
// seven levels. The count must be explicit, because 0 creates none.
Texture8::Texture8(DeviceCorePtr core, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool)
    : Resource8(std::move(core), pool), m_usage(usage), m_format(format)
{
    const UINT bpp = FormatBytesPerPixel(format);
    UINT w = width, h = height;
    for (UINT i = 0; i < levels; ++i) {
        TextureLevel level;
        level.width = w;
        level.height = h;
        level.pitch = w * bpp;
        level.bits.assign(std::size_t(level.pitch) * h, 0);
        m_levels.push_back(std::move(level));
        if (w == 1 && h == 1)
            break;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    // Sized from the levels really made, which can be fewer than requested.
    m_locked.assign(m_levels.size(), false);
    // Balanced by the destructor, which tests the same pool.
    if (Pool() == D3DPOOL_DEFAULT)
        ++Core()->liveDefaultPool;
}

Texture8::~Texture8()
{
    if (Pool() == D3DPOOL_DEFAULT)
        --Core()->liveDefaultPool;
    // The name can be deleted only with the context current. The device forgets it first, because
    // GL may give the same number to a later texture, which would then seem to be bound already.
    if (m_name && Core()->MakeCurrent()) {
        Core()->device->ForgetTextureName(m_name);
        gl.DeleteTextures(1, &m_name);
    }
}

HRESULT Texture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    desc->Format = m_format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_usage;
    desc->Pool = Pool();
    desc->Size = UINT(m_levels[level].bits.size());
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = m_levels[level].width;
    desc->Height = m_levels[level].height;
    return D3D_OK;
}

// The new surface starts with one reference, which belongs to the caller, and takes its own on
// this texture.
HRESULT Texture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    *surface = new Surface8(this, level);
    return D3D_OK;
}

// A level can be locked once at a time; a second lock fails until UnlockRect. The rectangle's
// right and bottom are exclusive, and an empty one is refused. The pitch stays that of the full
// level: in a 256-wide A8R8G8B8 level (pitch 1024), left 10 and top 2 start at byte 2 * 1024 + 10
// * 4 = 2088.
HRESULT Texture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked || level >= m_levels.size() || m_locked[level])
        return D3DERR_INVALIDCALL;
    TextureLevel& l = m_levels[level];
    std::size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(l.width) || rect->bottom > LONG(l.height) ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        offset = std::size_t(rect->top) * l.pitch + std::size_t(rect->left) * FormatBytesPerPixel(m_format);
    }
    locked->pBits = l.bits.data() + offset;
    locked->Pitch = INT(l.pitch);
    m_locked[level] = true;
    // Read-only locks leave the GL copy valid and so cost no upload.
    if (!(flags & D3DLOCK_READONLY))
        m_dirty = true;
    return D3D_OK;
}

HRESULT Texture8::UnlockRect(UINT level)
{
    if (level >= m_levels.size() || !m_locked[level])
        return D3DERR_INVALIDCALL;
    m_locked[level] = false;
    return D3D_OK;
}

// Needs a current context and the wanted texture unit already active. A fresh name has no image
// yet, so it forces an upload.
void Texture8::Bind()
{
    if (!m_name) {
        gl.GenTextures(1, &m_name);
        m_dirty = true;
    }
    gl.BindTexture(GL_TEXTURE_2D, m_name);
    if (!m_dirty)
        return;
    const GLFormat f = ToGL(m_format);
    // Rows are packed without padding. A 3-pixel R5G6B5 row takes 6 bytes, but GL's default
    // alignment of 4 would step 8 and skew the image.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL otherwise expects a chain down to 1x1 and treats a shorter one as incomplete under mipmap
    // filters. Four levels give a maximum of 3.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(m_levels.size()) - 1);
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        const TextureLevel& l = m_levels[i];
        gl.TexImage2D(GL_TEXTURE_2D, GLint(i), f.internal, GLsizei(l.width), GLsizei(l.height), 0, f.format, f.type,
                     l.bits.data());
    }
    m_dirty = false;
}

// The reference keeps the level's storage alive after the game releases the texture itself; the
// destructor gives it back.
Surface8::Surface8(Texture8* texture, UINT level) : m_texture(texture), m_level(level), m_core(texture->Core())
{
    m_texture->AddRef();
    m_format = texture->Format();
}

// m_texture stays null, which is how the other methods recognise a stand-alone image.
Surface8::Surface8(DeviceCorePtr core, UINT width, UINT height, D3DFORMAT format)
    : m_core(std::move(core)), m_format(format)
{
    m_own.width = width;
    m_own.height = height;
    m_own.pitch = width * FormatBytesPerPixel(format);
    m_own.bits.assign(std::size_t(m_own.pitch) * height, 0);
}

// This may be the last reference and so destroy the texture too.
Surface8::~Surface8()
{
    if (m_texture)
        m_texture->Release();
}

ULONG Surface8::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

TextureLevel& Surface8::Pixels() { return m_texture ? m_texture->Level(m_level) : m_own; }

// The device comes back with an added reference that the caller has to release. It fails once the
// core no longer points to a device.
HRESULT Surface8::GetDevice(IDirect3DDevice8** device)
{
    if (!device || !m_core->device)
        return D3DERR_INVALIDCALL;
    *device = m_core->device;
    (*device)->AddRef();
    return D3D_OK;
}

HRESULT Surface8::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    if (m_texture)
        return m_texture->GetLevelDesc(m_level, desc);
    *desc = D3DSURFACE_DESC{};
    desc->Format = m_format;
    desc->Pool = D3DPOOL_SYSTEMMEM;
    desc->Size = UINT(m_own.bits.size());
    desc->Width = m_own.width;
    desc->Height = m_own.height;
    return D3D_OK;
}

// A stand-alone image can be locked only as a whole. It ignores flags and keeps no lock state, so
// repeated locks succeed and UnlockRect has nothing to undo.
HRESULT Surface8::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (m_texture)
        return m_texture->LockRect(m_level, locked, rect, flags);
    if (!locked || rect)
        return D3DERR_INVALIDCALL;
    locked->pBits = m_own.bits.data();
    locked->Pitch = INT(m_own.pitch);
    return D3D_OK;
}

HRESULT Surface8::UnlockRect() { return m_texture ? m_texture->UnlockRect(m_level) : D3D_OK; }

} // namespace d3d8
