#pragma once
// An intrusive tree node: siblings on both sides and a first child. A node
// owns its children and, through DeleteNext, the siblings after it.
class kxListBase {
public:
    kxListBase() = default;
    virtual ~kxListBase();
    kxListBase(const kxListBase&) = delete;
    kxListBase& operator=(const kxListBase&) = delete;

    // Links the node (a new plain node for null) right after this one; the
    // node keeps its own next pointer, so a whole chain splices in after the
    // last node of a list.
    kxListBase* InsertAfter(kxListBase* node);
    // Deletes every node after this one.
    void DeleteNext();

    kxListBase* next = nullptr;
    kxListBase* prev = nullptr;
    kxListBase* child = nullptr;
};
