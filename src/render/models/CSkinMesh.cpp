/*
 * Turns an X file into a frame tree with meshes and animation sets, then poses and draws it. The
 * bytes are parsed into a document, and LoadObject walks it recursively, hanging meshes and child
 * frames on the frame it is given and animations on a separate list. Animations refer to frames by
 * name, so they are bound only once the whole tree exists. Drawing recomputes the combined
 * matrices from the local ones on each call, so a changed local matrix shows at the next draw.
 */
#include "render/models/CSkinMesh.h"

#include "foundation/CZIPFile.h"
#include "platform/runtime/FileSystem.h"
#include "platform/xfile/XFileReader.h"
#include "platform/xfile/XFileTemplates.h"
#include "platform/xfile/XValueCursor.h"

namespace {

constexpr const char* kModelArchive = "Models.dat";
constexpr std::size_t kMaxModelFile = std::size_t(64) << 20;

// The same path serves as archive entry name and as disk path. A failure at any archive step, be
// it opening, finding or reading, leads to the disk instead of failing the load.
bool ReadModelBytes(const char* path, std::vector<std::uint8_t>& bytes)
{
    CZIPFile archive;
    if (SUCCEEDED(archive.Open(kModelArchive)) && SUCCEEDED(archive.FindEntry(path)) &&
        SUCCEEDED(archive.ReadEntry(path, bytes)))
        return true;
    // Drops whatever a failed archive read may have left, so the disk read starts from an empty
    // buffer.
    bytes.clear();
    return qvx::ReadWholeFile(path, bytes, kMaxModelFile);
}

} // namespace

CSkinMesh::CSkinMesh() = default;

CSkinMesh::~CSkinMesh() { Unload(); }

void CSkinMesh::Unload()
{
    // Animations go first because BindFrames has tied them to this tree. The root is a member, not
    // an allocation, so its meshes and child frames are deleted while it stays.
    animations.DeleteChildren();
    root.meshes.DeleteChildren();
    root.DeleteChildren();
}

HRESULT CSkinMesh::Load(IDirect3DDevice8* device, const char* path)
{
    if (!path)
        return E_FAIL;
    // Set before anything is read, so the name stays even when the load fails.
    fileName = path;
    std::vector<std::uint8_t> bytes;
    if (!ReadModelBytes(path, bytes))
        return E_FAIL;
    return LoadFromMemory(device, bytes.data(), bytes.size());
}

HRESULT CSkinMesh::LoadFromMemory(IDirect3DDevice8* device, const void* data, std::size_t size)
{
    // The old model goes before the new bytes are checked: a failed load leaves the object empty,
    // and one object can be loaded repeatedly.
    Unload();
    xfile::XFileDocument doc;
    if (!xfile::ReadXFile(data, size, doc))
        return E_FAIL;
    for (const auto& object : doc.objects) {
        // Objects read before the bad one already hang on the tree, so Unload is needed to free
        // the partial model.
        if (!LoadObject(root, *object, device)) {
            Unload();
            return E_FAIL;
        }
    }
    // Bones would be bound here; the loader fills no skin data.
    for (CObject* set = animations.FirstChild(); set; set = set->NextSibling())
        static_cast<CAnimationNode*>(set)->BindFrames(root);
    return S_OK;
}

// Adds one object of the document to parent and returns false only for bad data. Frames recurse
// with the new frame as parent; children that are mere references have no object and are passed
// over.
bool CSkinMesh::LoadObject(CFrameNode& parent, const xfile::XFileData& object, IDirect3DDevice8* device)
{
    if (xfile::IsTemplate(object, "Mesh")) {
        auto* mesh = new CMeshNode;
        // Attached before it is loaded, so the tree owns it and Unload frees it if loading fails.
        // New frames and animations below follow the same order.
        parent.AddMesh(mesh);
        // A mesh without materials is kept but draws nothing; bad data fails the model.
        return mesh->Load(object, device) != E_INVALIDARG;
    }
    if (xfile::IsTemplate(object, "FrameTransformMatrix")) {
        float m[16];
        if (!xfile::ReadTransformMatrix(object, m))
            return false;
        // Applies to the enclosing frame, or to the root when the matrix stands at the top level.
        // The initial matrix keeps the file's pose beside the local one.
        parent.local = D3DXMATRIX(m);
        parent.initial = parent.local;
        return true;
    }
    if (xfile::IsTemplate(object, "AnimationSet") || xfile::IsTemplate(object, "Animation")) {
        auto* set = new CAnimationNode;
        set->name = object.name;
        animations.AddChild(set);
        for (const xfile::XFileChild& child : object.children)
            if (child.object && xfile::IsTemplate(*child.object, "Animation") && !ReadAnimation(*child.object, *set))
                return false;
        return true;
    }
    if (xfile::IsTemplate(object, "Frame")) {
        auto* frame = new CFrameNode;
        frame->name = object.name;
        parent.AddChild(frame);
        for (const xfile::XFileChild& child : object.children)
            if (child.object && !LoadObject(*frame, *child.object, device))
                return false;
        return true;
    }
    // Templates not handled above are skipped, not treated as errors.
    return true;
}

// Reads one animation into a new child of set. A second frame, a repeated key type or an unhandled
// one returns false, which fails the whole model.
bool CSkinMesh::ReadAnimation(const xfile::XFileData& object, CAnimationNode& set)
{
    auto* node = new CAnimationNode;
    node->name = object.name;
    set.AddChild(node);
    bool bound = false;
    // One flag per key type, with the type itself as index, so it must lie from 0 to 4.
    bool seen[5] = {false, false, false, false, false};
    for (const xfile::XFileChild& child : object.children) {
        const xfile::XFileData* data = child.Get();
        // The target frame may be given by reference or as a nested Frame. Only its name is kept;
        // a nested one is not added to the tree.
        if (child.IsReference() || (data && xfile::IsTemplate(*data, "Frame"))) {
            if (bound)
                return false;
            node->frameRef = child.IsReference() ? child.reference : data->name;
            bound = true;
            continue;
        }
        if (!data || !xfile::IsTemplate(*data, "AnimationKey"))
            continue;
        xfile::XAnimationKey key;
        // The read must come first, since it fills in the type that indexes the flags.
        if (!xfile::ReadAnimationKey(*data, key) || seen[key.keyType])
            return false;
        seen[key.keyType] = true;
        for (const xfile::XTimedKey& k : key.keys) {
            const std::vector<float>& v = k.values;
            switch (key.keyType) {
            case xfile::kKeyRotation:
                // The file puts w first, while the key takes it last: 1, 0, 0, 0 becomes 0, 0, 0,
                // 1, the identity rotation.
                node->rotationKeys.push_back({k.time, v[1], v[2], v[3], v[0]});
                break;
            case xfile::kKeyScale:
                node->scaleKeys.push_back({k.time, v[0], v[1], v[2]});
                break;
            case xfile::kKeyPosition:
                node->positionKeys.push_back({k.time, v[0], v[1], v[2]});
                break;
            case xfile::kKeyMatrix:
                // The matrix constructor copies sixteen floats, so the key must hold that many
                // values.
                node->matrixKeys.push_back({k.time, D3DXMATRIX(v.data())});
                break;
            default:
                return false;
            }
        }
    }
    // Must follow the loop, when all the key lists are complete.
    node->UpdateLastTime();
    return true;
}

void CSkinMesh::UpdateTree(const D3DXMATRIX& world)
{
    // Local comes first in the product, so the root's own transform applies before world. The
    // children then build on the root's combined matrix, which must therefore be ready before the
    // loop.
    D3DXMatrixMultiply(&root.combined, &root.local, &world);
    for (CObject* c = root.FirstChild(); c; c = c->NextSibling())
        static_cast<CFrameNode*>(c)->UpdateCombined(root.combined);
}

void CSkinMesh::Draw(IDirect3DDevice8* device, const D3DXMATRIX& world)
{
    UpdateTree(world);
    root.Draw(device);
}

HRESULT CSkinMesh::DrawFrameTree(IDirect3DDevice8* device, const D3DXMATRIX& world, const char* name)
{
    UpdateTree(world);
    return root.DrawFrameTree(device, name);
}

HRESULT CSkinMesh::DrawFrame(IDirect3DDevice8* device, const D3DXMATRIX& world, const char* name)
{
    UpdateTree(world);
    return root.DrawFrame(device, name);
}

HRESULT CSkinMesh::DrawFrameAlpha(IDirect3DDevice8* device, const D3DXMATRIX& world, const char* name, float alpha)
{
    UpdateTree(world);
    return root.DrawFrameAlpha(device, name, alpha);
}

void CSkinMesh::DrawGeometry(IDirect3DDevice8* device, const D3DXMATRIX& world)
{
    UpdateTree(world);
    root.DrawGeometry(device);
}

HRESULT CSkinMesh::DrawFrameGeometry(IDirect3DDevice8* device, const D3DXMATRIX& world, const char* name)
{
    UpdateTree(world);
    return root.DrawFrameGeometry(device, name);
}

void CSkinMesh::Animate(std::uint32_t time)
{
    for (CObject* set = animations.FirstChild(); set; set = set->NextSibling())
        static_cast<CAnimationNode*>(set)->Animate(time);
}
