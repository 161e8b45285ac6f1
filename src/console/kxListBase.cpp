/*
 * Keeps sibling lists linked in both directions, each node owning its children but not its
 * siblings.
 */
#include "console/kxListBase.h"

kxListBase::~kxListBase()
{
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    if (child) {
        kxListBase* first = child;
        child = nullptr;
        first->DeleteNext();
        first->prev = nullptr;
        delete first;
    }
}

kxListBase* kxListBase::InsertAfter(kxListBase* node)
{
    if (!node)
        node = new kxListBase;
    // node may head a chain, so what followed this node is joined to the chain's tail.
    kxListBase* last = node;
    while (last->next)
        last = last->next;
    last->next = next;
    if (next)
        next->prev = last;
    next = node;
    node->prev = this;
    return node;
}

void kxListBase::DeleteNext()
{
    while (next)
        delete next; // its destructor unlinks it
}
