// Object and group elements, and the files that hold them.
#include "world/objects/ObjectFileReader.h"

#include "foundation/CXmlCache.h"
#include "foundation/DiagnosticLog.h"
#include "foundation/StringUtils.h"
#include "platform/physics/NxScene.h"
#include "platform/runtime/FileSystem.h"
#include "render/models/CSkinMeshManager.h"
#include "world/levels/CMaterial.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectFactory.h"
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/ObjectHooks.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

#include <tinyxml.h>

#include <algorithm>
#include <strings.h>

namespace {

// The files being read, outermost first, by their lower-cased names: the file
// layer finds names in any case, so "A.xml" includes "a.xml" like itself.
std::vector<std::string> g_openFiles;
// Included files deeper than this are refused even when no name repeats (a
// name can be spelled many ways).
constexpr std::size_t kMaxIncludeDepth = 16;
// The density of a material element that names no known material.
constexpr NxReal kUnknownMaterialDensity = 10.0f;
// Every object's actor is made with this density; a material recomputes it.
constexpr NxReal kShapeDensity = 2.0f;

IDirect3DDevice8* Device() { return g_objectHooks.device ? g_objectHooks.device() : nullptr; }

// The model of a SkinMesh or mesh element; null (with a log line) when the
// name leaves the data folder or no model answers it.
CSkinMesh* FindModel(const char* name)
{
    if (!qvx::IsSafeRelativePath(name)) {
        LogObjectFileProblem(std::string("refuses the model name \"") + name + "\"");
        return nullptr;
    }
    CSkinMesh* model = g_skinMeshManager.Get(name, Device());
    if (!model)
        LogObjectFileProblem(std::string("has no model \"") + name + "\"");
    return model;
}

void ApplyMaterialToActors(const std::vector<NxActor*>& actors, NxMaterialIndex index, NxReal density)
{
    for (NxActor* actor : actors) {
        actor->updateMassFromShapes(density, 0);
        NxShape* const* shapes = actor->getShapes();
        for (NxU32 i = actor->getNbShapes(); i-- > 0;)
            shapes[i]->setMaterial(index);
    }
}

// The Cloth element: the cloth builds its own node actors in place of the
// one the Shapes element made. Without a non-zero "cloth" attribute nothing
// is built, and the object keeps its actor rather than living on without
// one (a brick no rule could ever see die).
CGrObject* ReadCloth(const TiXmlElement* element, CGrObject* object, CMaterial* material,
                     std::vector<NxActor*>& own)
{
    ObjectAttributes a(*element);
    if (a.Int("cloth", 0) == 0) {
        LogObjectFileProblem("ignores a Cloth element without its cloth attribute");
        return object;
    }
    NxActor* placeholder = object->actor;
    UpdateWorldFromActor(object);
    own.erase(std::remove(own.begin(), own.end(), placeholder), own.end());
    if (placeholder) {
        placeholder->userData = nullptr;
        object->actor = nullptr;
        DestroyActor(placeholder);
    }
    object->LoadExtra(element);
    if (!object->actor) {
        LogObjectFileProblem("a cloth that built no nodes");
        delete object;
        own.clear();
        return nullptr;
    }
    if (material)
        object->SetMaterial(material);
    object->ListActors(own);
    return object;
}

} // namespace

void LogObjectFileProblem(std::string_view text)
{
    std::string line = "objects: ";
    line += g_openFiles.empty() ? std::string("(element)") : g_openFiles.back();
    line += ": ";
    line += text;
    LogDiagnostic(line);
}

bool LoadObjectFile(const char* path, const NxVec3& position, const NxMat33& rotation, std::vector<NxActor*>& list)
{
    if (!path || !*path)
        return false;
    const std::string key = ToLowerCase(qvx::NormalizeSeparators(path));
    if (std::find(g_openFiles.begin(), g_openFiles.end(), key) != g_openFiles.end()) {
        LogObjectFileProblem(std::string("includes itself through \"") + path + "\"");
        return false;
    }
    if (g_openFiles.size() >= kMaxIncludeDepth) {
        LogObjectFileProblem(std::string("includes files too deep to read \"") + path + "\"");
        return false;
    }
    TiXmlDocument* document = g_xmlCache.Get(path);
    const TiXmlElement* root = document ? document->RootElement() : nullptr;
    if (!root) {
        LogDiagnostic(std::string("objects: cannot read ") + path);
        return false;
    }
    g_openFiles.push_back(key);
    ReadGroup(root, position, rotation, list);
    g_openFiles.pop_back();
    return true;
}

void ReadGroup(const TiXmlElement* element, const NxVec3& position, const NxMat33& rotation,
               std::vector<NxActor*>& list)
{
    if (!element)
        return;
    // The objects this group makes start here; what the caller collected
    // before (the selection, when a bat or a console spawn passes it) is not
    // this group's to give a model.
    const std::size_t firstOwn = list.size();
    if (element->ValueStr() == "Object")
        ReadObject(element, position, rotation, list);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& tag = child->ValueStr();
        if (tag == "Object") {
            std::vector<NxActor*> own;
            ReadObject(child, position, rotation, own);
            list.insert(list.end(), own.begin(), own.end());
        } else if (tag == "File") {
            const char* name = child->Attribute("name");
            if (!name || !qvx::IsSafeRelativePath(name)) {
                LogObjectFileProblem(std::string("refuses the File name \"") + (name ? name : "") + "\"");
                continue;
            }
            std::vector<NxActor*> own;
            LoadObjectFile(name, position, rotation, own);
            list.insert(list.end(), own.begin(), own.end());
        } else if (tag == "Joint") {
            ReadJoint(child, position, rotation);
        } else if (tag == "RotateObjects" || tag == "Rotate") {
            RotateObjects(child);
        } else if (tag == "MoveObjects" || tag == "Move") {
            MoveObjects(child);
        } else if (tag == "FixedJointAll") {
            FixedJointAll();
        } else if (tag == "SpringDamperEffector") {
            ReadSpringDamperEffector(child);
        } else if (tag == "mesh") {
            const char* name = child->Attribute("name");
            if (!name || strcasecmp(name, "None") == 0)
                continue;
            if (CSkinMesh* model = FindModel(name))
                for (std::size_t i = firstOwn; i < list.size(); ++i)
                    if (CGrObject* object = CGrObject::FromUserData(list[i]->userData))
                        object->SetMesh(model);
        } else {
            ReadGroup(child, position, rotation, list);
        }
    }
}

void ReadObject(const TiXmlElement* element, const NxVec3& position, const NxMat33& rotation,
                std::vector<NxActor*>& list)
{
    if (!element)
        return;
    ObjectAttributes attributes(*element);
    const std::string keyword = attributes.Text("type", "None");
    const std::string name = attributes.Text("name", "Object");
    const int objDir = attributes.Int("objDir", kNoAxisCode);
    if (attributes.Bad()) {
        LogObjectFileProblem("object \"" + name + "\": bad number " + attributes.Problem());
        return;
    }

    // This object's actors only: a material element acts on them, never on
    // actors the caller collected before.
    std::vector<NxActor*> own;
    CMaterial* material = nullptr;
    bool materialDisabled = false;
    NxMaterialIndex materialIndex = 0;
    NxReal density = kUnknownMaterialDensity;
    CGrObject* object = nullptr;
    CSkinMesh* model = nullptr;

    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& tag = child->ValueStr();
        if (tag == "material") {
            material = g_materialManager.Find(child->Attribute("name"));
            materialIndex = material ? material->physicsIndex : 0;
            density = material ? material->density : kUnknownMaterialDensity;
            materialDisabled = child->Attribute("disable") != nullptr;
            if (!material)
                LogObjectFileProblem("object \"" + name + "\": no material \"" +
                                     (child->Attribute("name") ? child->Attribute("name") : "") + "\"");
            ApplyMaterialToActors(own, materialIndex, density);
        } else if (tag == "Shapes") {
            NxActor* actor = ReadShapes(child, position, rotation, materialIndex, kShapeDensity);
            if (!actor) {
                LogObjectFileProblem("object \"" + name + "\" is not made");
                continue;
            }
            object = CreateObject(keyword.c_str(), actor);
            if (!object) {
                // A bare actor would collide unseen until the scene is cleared.
                LogObjectFileProblem("object \"" + name + "\": unknown type \"" + keyword + "\"");
                g_NxScene->releaseActor(*actor);
                continue;
            }
            own.push_back(actor);
            if (model)
                object->SetMesh(model);
        } else if (tag == "SkinMesh" || tag == "mesh") {
            model = FindModel(child->Attribute("name") ? child->Attribute("name") : "");
            CFrameNode* frame = nullptr;
            if (const char* frameName = child->Attribute("frameNode"))
                frame = model ? model->root.Find(frameName) : nullptr;
            if (object) {
                object->SetMesh(model);
                object->SetFrame(frame);
            }
        } else if (tag == "Extra") {
            if (object)
                object->LoadExtra(child);
        } else if (tag == "Cloth") {
            if (object)
                object = ReadCloth(child, object, material, own);
        } else {
            LogObjectFileProblem("object \"" + name + "\": ignores the element " + tag);
        }
    }

    if (object) {
        if (material)
            object->SetMaterial(material);
        if (materialDisabled)
            object->flags |= GOF_BIG;
        object->objDir = objDir;
        if (objDir != kNoAxisCode)
            object->flags |= GOF_AXIS_CODE;
    }
    if (!own.empty())
        g_namedActors[name] = own.front();
    list.insert(list.end(), own.begin(), own.end());
}
