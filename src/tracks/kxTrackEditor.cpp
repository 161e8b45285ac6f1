/*
 * Keeps a borrowed device pointer between SetDevice and Release; messages get the answer 0 and
 * rebuilding the geometry does nothing.
 */
#include "tracks/kxTrackEditor.h"

kxTrackEditor::kxTrackEditor(kxFontManager& fonts) : m_fonts(fonts) {}

LRESULT kxTrackEditor::HandleMessage(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

HRESULT kxTrackEditor::SetDevice(IDirect3DDevice8* device)
{
    m_device = device;
    return S_OK;
}

HRESULT kxTrackEditor::Release()
{
    m_device = nullptr;
    return S_OK;
}

void kxTrackEditor::RebuildGeometry() {}
