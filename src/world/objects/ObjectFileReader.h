#pragma once
// Object, group and joint files under "Data/Objects". A file's first element
// is read as a group placed at one world pose: its Object children become
// actors and game objects through the factory, Joint and SpringDamperEffector
// children join named objects, File children include other files at the same
// pose, and Move, Rotate and FixedJointAll act on g_selectedActors (an editing
// aid: a group spawned in play moves whatever is selected). A group-level
// mesh element gives its model to the objects this group made so far, never to
// what the caller's list held before. Any other element is a nested group.
//
// Every object of a file stands at the pose given to LoadObjectFile; shapes
// take their offsets within the actor from their translation and rotation,
// and joint anchors and axes are turned and moved by the same pose.
//
// Bad input fails only what it touches, with a log line: an object with a bad
// number, an unknown keyword or shapes the scene refuses creates nothing (its
// bare actor is released); a joint or effector that cannot be made is
// skipped; a File that includes itself, directly or through others, or climbs
// out of the data folder, loads nothing. Names of models, meshes and files
// never leave the data folder.
#include "platform/physics/NxPhysics.h"

#include <vector>

class CGrObject;
class TiXmlElement;

// Reads the document's first element as a group at the pose, appending the
// primary actors of the objects made, in creation order, to list. False when
// the XML cache has no document for the path or the file may not be read
// (see above); the objects read before a failure stay.
bool LoadObjectFile(const char* path, const NxVec3& position, const NxMat33& rotation, std::vector<NxActor*>& list);

// The group element's processing (also used on documents the caller took
// from the XML cache itself).
void ReadGroup(const TiXmlElement* element, const NxVec3& position, const NxMat33& rotation,
               std::vector<NxActor*>& list);
// One Object element; its actors are appended to list.
void ReadObject(const TiXmlElement* element, const NxVec3& position, const NxMat33& rotation,
                std::vector<NxActor*>& list);
// The actor of a Shapes element at the pose, or null (a log line says why).
NxActor* ReadShapes(const TiXmlElement* element, const NxVec3& position, const NxMat33& rotation,
                    NxMaterialIndex materialIndex, NxReal density);
// A joint between two named actors; its anchor and axis are taken through the pose.
NxJoint* ReadJoint(const TiXmlElement* element, const NxVec3& position, const NxMat33& rotation);
// Null when either actor is missing or they stand at one point.
NxSpringAndDamperEffector* ReadSpringDamperEffector(const TiXmlElement* element);
void RotateObjects(const TiXmlElement* element);
void MoveObjects(const TiXmlElement* element);
// A fixed joint, breakable at 30 and 30, between each consecutive pair of g_selectedActors.
void FixedJointAll();

// The local rotation of a shape's "x y z w" quaternion, normalised first; a
// zero quaternion gives the identity.
NxMat33 RotationFromQuaternion(float x, float y, float z, float w);
