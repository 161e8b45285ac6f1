#pragma once
// The utility library's texture loading and saving: PNG (libpng), JPEG
// (libjpeg), BMP and DDS (our own readers) from files or memory. The content
// decides the format, not the file name. A bad image fails cleanly with
// D3DXERR_INVALIDDATA and no texture.
#include "platform/d3d8/D3D8.h"

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO {
    UINT Width = 0;
    UINT Height = 0;
    UINT Depth = 1;
    UINT MipLevels = 1;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// width/height D3DX_DEFAULT (or 0): the image's size. mipLevels D3DX_DEFAULT
// (or 0): a full chain. format D3DFMT_UNKNOWN: from the image. colourKey 0:
// none; otherwise pixels of that A8R8G8B8 colour become transparent black.
HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice8* device, const char* path, UINT width, UINT height,
                                    UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                    DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* info,
                                    PALETTEENTRY* palette, IDirect3DTexture8** texture);
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture8** texture);
HRESULT D3DXCreateTextureFromFile(IDirect3DDevice8* device, const char* path, IDirect3DTexture8** texture);
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                          IDirect3DTexture8** texture);
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);

// Saves level 0 as PNG or BMP (other formats: D3DERR_INVALIDCALL).
HRESULT D3DXSaveTextureToFile(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture8* texture,
                              const PALETTEENTRY* palette);
HRESULT D3DXSaveSurfaceToFile(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface8* surface,
                              const PALETTEENTRY* palette, const RECT* rect);
