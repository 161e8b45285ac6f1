// Window input for the drawn forms. Every message reaches every drawn form,
// top form first, with no early stop: the elements decide among themselves
// (through the hovered element shared by one dispatch and their own hit
// tests) which of them reacts.
#include "platform/win32/WinMessages.h"
#include "ui/forms/SmallElements.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"

LRESULT kxFormDXManager::HandleWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto bits = static_cast<std::uintptr_t>(lParam);
    const std::int32_t x = static_cast<std::int32_t>(bits & 0xFFFF);
    const std::int32_t y = static_cast<std::int32_t>((bits >> 16) & 0xFFFF);
    switch (message) {
    case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam), lParam, true); break;
    case WM_KEYUP: OnKey(static_cast<UINT>(wParam), lParam, false); break;
    case WM_MOUSEMOVE: OnMouseMove(x, y); break;
    case WM_LBUTTONDOWN: OnMouseButton(0, true, x, y); break;
    case WM_LBUTTONUP: OnMouseButton(0, false, x, y); break;
    case WM_MBUTTONDOWN: OnMouseButton(1, true, x, y); break;
    case WM_MBUTTONUP: OnMouseButton(1, false, x, y); break;
    case WM_RBUTTONDOWN: OnMouseButton(2, true, x, y); break;
    case WM_RBUTTONUP: OnMouseButton(2, false, x, y); break;
    case WM_LBUTTONDBLCLK: OnDoubleClick(0, x, y); break;
    case WM_MBUTTONDBLCLK: OnDoubleClick(1, x, y); break;
    case WM_RBUTTONDBLCLK: OnDoubleClick(2, x, y); break;
    default: break;
    }
    return 0;
}

bool kxFormDXManager::OnMouseMove(std::int32_t x, std::int32_t y)
{
    m_mouseX = x;
    m_mouseY = y;
    kxFormDXElement* hovered = nullptr;
    bool result = false;
    const std::vector<kxFormDX*> drawn = m_drawList;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        result = (*it)->OnMouseMove(x, y, m_callback, m_user, hovered) || result;
    if (m_cursor)
        m_cursor->OnMouseMove(x, y, m_callback, m_user, hovered);
    return result;
}

bool kxFormDXManager::OnMouseButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y)
{
    SetFlag(FormManagerFlag::ButtonDown, down);
    bool result = false;
    const std::vector<kxFormDX*> drawn = m_drawList;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        result = (*it)->OnMouseButton(button, down, x, y, m_callback, m_user) || result;
    return result;
}

bool kxFormDXManager::OnDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y)
{
    bool result = false;
    const std::vector<kxFormDX*> drawn = m_drawList;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        result = (*it)->OnDoubleClick(button, x, y, m_callback, m_user) || result;
    return result;
}

bool kxFormDXManager::OnKey(UINT virtualKey, LPARAM keyData, bool down)
{
    bool result = false;
    const std::vector<kxFormDX*> drawn = m_drawList;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        result = (*it)->OnKey(virtualKey, keyData, down, m_callback, m_user) || result;
    return result;
}

kxFormDXElement* kxFormDXManager::ElementAt(std::int32_t x, std::int32_t y)
{
    for (auto it = m_drawList.rbegin(); it != m_drawList.rend(); ++it)
        if (kxFormDXElement* found = (*it)->ElementAt(x, y))
            return found;
    return nullptr;
}
