// The manager's description cache and the life of its instances; the frame
// update and drawing are in kxParticleManagerRender.cpp.
#include "render/particles/kxParticleManagerDX.h"

#include <tinyxml.h>

#include <algorithm>

#include "foundation/StringUtils.h"
#include "foundation/XmlGuard.h"
#include "platform/d3d8/D3D8.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/WideText.h"
#include "render/kxTextureManagerDX.h"

namespace {

// Particle files are small; anything this large is not one.
constexpr std::size_t kMaxFileBytes = std::size_t(4) << 20;

// A file part taken from a game or level name stays inside the particle
// folder: no climbing out with "..", no root, no drive.
bool IsSafeFilePart(const std::string& part)
{
    return !part.empty() && part != "." && part != ".." && qvx::IsSafeRelativePath(part);
}

bool IsElementNamed(const TiXmlElement& element, const char* name)
{
    return qvx::EqualsNoCase(element.Value(), name);
}

} // namespace

// textures is kept as a plain pointer that the destructor does not release, so it must outlive
// this manager. Null is accepted and leaves the instances without a texture.
kxParticleManagerDX::kxParticleManagerDX(kxTextureManagerDX* textures) : m_textures(textures)
{
    D3DXMatrixIdentity(&m_camera);
    m_cameraBits.Resize(1, false);
    m_cameraBits.SetBit(1, true);
}

kxParticleManagerDX::~kxParticleManagerDX()
{
    Clear();
    ReleaseBuffer();
}

// Turns the name into a cache key and, on a miss, reads the file and takes the first matching
// element that ParseDesc accepts. Failures are not cached, so a missing or malformed file is tried
// again at the next call.
kxParticleDesc* kxParticleManagerDX::GetDesc(const char* name)
{
    if (!name || !*name || !*folder.GetCurrent())
        return nullptr;
    std::string lower;
    AssignLowerCase(name, lower);

    std::string filePart, elementName, key;
    // Only the first separator splits, and either slash will do: "Effects\Spark" gives the file
    // part "effects", the element "spark" and the key "effects/spark", while "a/b/c" looks in
    // a.xml for an element named "b/c".
    const std::size_t separator = lower.find_first_of("/\\");
    if (separator == std::string::npos) {
        // The bare name means "the first valid element", as "name/" does; it
        // shares that key, never the key of the element named like the file.
        filePart = lower;
        key = lower + "/";
    } else {
        filePart = lower.substr(0, separator);
        elementName = lower.substr(separator + 1);
        key = filePart + "/" + elementName;
    }
    if (!IsSafeFilePart(filePart))
        return nullptr;

    const auto cached = m_descs.find(key);
    if (cached != m_descs.end())
        return cached->second;

    std::string text;
    const std::string path = std::string(folder.GetCurrent()) + filePart + ".xml";
    if (!qvx::ReadWholeFile(qvx::NormalizeSeparators(path), text, kMaxFileBytes))
        return nullptr;
    TiXmlDocument document;
    if (!qvx::ParseXml(document, text))
        return nullptr;
    const TiXmlElement* root = document.RootElement();
    if (!root || !IsElementNamed(*root, "particles"))
        return nullptr;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (!IsElementNamed(*e, "particle"))
            continue;
        if (!elementName.empty()) {
            const char* own = e->Attribute("name");
            if (!own || !qvx::EqualsNoCase(own, elementName))
                continue;
        }
        // An element that cannot be read yields null and the search goes on, so a broken first
        // entry does not hide a usable one after it.
        if (kxParticleDesc* desc = ParseDesc(key, *e))
            return desc;
    }
    return nullptr;
}

// Can be called without GetDesc, so it checks the cache itself: a key already registered wins and
// the element is then ignored.
kxParticleDesc* kxParticleManagerDX::ParseDesc(const std::string& key, const TiXmlElement& element)
{
    const auto cached = m_descs.find(key);
    if (cached != m_descs.end())
        return cached->second;
    kxParticleDesc* desc = kxParticleDesc::Read(element);
    if (!desc)
        return nullptr;
    // This reference belongs to m_descs and is given back in Clear; callers only borrow the
    // pointer.
    desc->AddRef();
    m_descs.emplace(key, desc);
    return desc;
}

// Start passes no callback or owner, StartAttached passes no position. An unknown name or a failed
// Create returns null and leaves m_instances unchanged.
kxParticleInstanceDX* kxParticleManagerDX::StartInstance(const char* name, const D3DXVECTOR3* position,
                                                         kxParticlePositionCallback callback, void* owner)
{
    kxParticleDesc* desc = GetDesc(name);
    if (!desc)
        return nullptr;
    kxParticleInstanceDX* instance = kxParticleInstanceDX::Create(desc, position, callback, owner);
    if (!instance)
        return nullptr;
    // The list's own reference, dropped by RemoveIfFinished or Clear.
    instance->AddRef();
    FetchTexture(*instance);
    m_instances.push_back(instance);
    return instance;
}

kxParticleInstanceDX* kxParticleManagerDX::Start(const char* name, const D3DXVECTOR3* position)
{
    return StartInstance(name, position, nullptr, nullptr);
}

kxParticleInstanceDX* kxParticleManagerDX::StartAttached(const char* name, kxParticlePositionCallback callback,
                                                         void* owner)
{
    return StartInstance(name, nullptr, callback, owner);
}

// Clears the texture first, so without a device, a texture manager or a texture name it stays
// null. An effect started before there is a device gets its texture later, from SetDevice.
void kxParticleManagerDX::FetchTexture(kxParticleInstanceDX& instance)
{
    instance.texture = nullptr;
    const std::string& name = instance.GetDesc()->texture;
    if (m_device && m_textures && !name.empty())
        instance.texture = m_textures->GetTexture(name.c_str());
}

// Owner and callback are cleared together, so the instance keeps no pointer to an object that may
// be about to go. It stays in the list until RemoveIfFinished takes it out.
void kxParticleManagerDX::DetachOwner(void* owner)
{
    if (!owner)
        return;
    for (kxParticleInstanceDX* instance : m_instances) {
        if (instance->owner != owner)
            continue;
        instance->owner = nullptr;
        instance->callback = nullptr;
        instance->SetBit(kxParticleInstanceDX::BitStop, true);
    }
}

void kxParticleManagerDX::Clear()
{
    for (kxParticleInstanceDX* instance : m_instances)
        instance->Release();
    m_instances.clear();
    // Batches hold bare instance pointers, which must not outlast the references released above.
    m_batches.clear();
    for (auto& entry : m_descs)
        entry.second->Release();
    m_descs.clear();
}

void kxParticleManagerDX::ReleaseDevice()
{
    // The textures belong to the texture manager; the instances only forget them.
    for (kxParticleInstanceDX* instance : m_instances)
        instance->texture = nullptr;
    m_cameraBits.SetBit(0, true);
    // The buffer is in D3DPOOL_DEFAULT, which Direct3D 8 wants released before a device reset. The
    // next Update with a device creates a new one.
    ReleaseBuffer();
    m_total = 0;
    m_device = nullptr;
}

void kxParticleManagerDX::SetDevice(IDirect3DDevice8* device)
{
    // The old buffer and textures go first, even when the same device is passed again. Passing
    // null just detaches the manager: instances stay in the list but are neither advanced nor
    // drawn.
    ReleaseDevice();
    m_device = device;
    if (m_device && m_textures)
        for (kxParticleInstanceDX* instance : m_instances)
            FetchTexture(*instance);
}
