/*
 * Maintains the parent, sibling and child links of an intrusive tree, keeping both ends of each
 * child list correct so that appending and unlinking need no search.
 */
#include "render/models/CObject.h"

CObject::~CObject()
{
    while (m_firstChild)
        RemoveChild(m_firstChild);
    if (m_parent)
        m_parent->RemoveChild(this);
}

void CObject::AddChild(CObject* node)
{
    if (!node || node == this)
        return;
    // Unlinking first keeps the node out of two lists at once.
    if (node->m_parent)
        node->m_parent->RemoveChild(node);
    node->m_parent = this;
    node->m_prev = m_lastChild;
    node->m_next = nullptr;
    if (m_lastChild)
        m_lastChild->m_next = node;
    else
        m_firstChild = node;
    m_lastChild = node;
}

void CObject::RemoveChild(CObject* node)
{
    if (!node || node->m_parent != this)
        return;
    if (node->m_prev)
        node->m_prev->m_next = node->m_next;
    else
        m_firstChild = node->m_next;
    if (node->m_next)
        node->m_next->m_prev = node->m_prev;
    else
        m_lastChild = node->m_prev;
    node->m_parent = node->m_prev = node->m_next = nullptr;
}

void CObject::DeleteChildren()
{
    while (CObject* child = m_firstChild) {
        child->DeleteChildren();
        // Moves m_firstChild on, which ends the loop and leaves no link to the deleted node.
        RemoveChild(child);
        delete child;
    }
}
