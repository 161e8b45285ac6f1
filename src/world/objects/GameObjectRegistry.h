#pragma once
// The live game objects, so that an actor's user data can be recognised as
// one without reading memory that may belong to something else.
class CGrObject;

void RegisterGameObject(CGrObject* object);
void UnregisterGameObject(CGrObject* object);
// The object at that address when it is a live game object, else null.
CGrObject* FindGameObject(const void* pointer);
