#pragma once
// The intrusive tree node of the model classes. A parent owns its children:
// DeleteChildren deletes them; a node that is destroyed detaches its children
// (without deleting them) and then itself.
class CObject {
public:
    CObject() = default;
    virtual ~CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Detaches the node from its old parent and appends it as the last child.
    void AddChild(CObject* node);
    // Unlinks the node and clears its parent and sibling links.
    void RemoveChild(CObject* node);
    // Deletes every child, depth first.
    void DeleteChildren();

    CObject* Parent() const { return m_parent; }
    CObject* PrevSibling() const { return m_prev; }
    CObject* NextSibling() const { return m_next; }
    CObject* FirstChild() const { return m_firstChild; }
    CObject* LastChild() const { return m_lastChild; }

private:
    CObject* m_parent = nullptr;
    CObject* m_prev = nullptr;
    CObject* m_next = nullptr;
    CObject* m_firstChild = nullptr;
    CObject* m_lastChild = nullptr;
};
