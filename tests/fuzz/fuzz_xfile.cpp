// Feeds arbitrary bytes to the X-file reader and to the decoders of every
// object it returns.
#include "platform/xfile/XFileMesh.h"
#include "platform/xfile/XFileReader.h"
#include "platform/xfile/XFileTemplates.h"
#include "platform/xfile/XValueCursor.h"

#include <cstddef>
#include <cstdint>

namespace {

// Walks an object tree depth first: the decoder whose template name fits is tried, its result is
// ignored, and the children follow either way. The entry point starts one such walk for each
// top-level object of a file that was read.
void Decode(const xfile::XFileData& object, int depth)
{
    // Top-level objects are at depth 0, so up to 201 levels are decoded. The cap bounds the stack,
    // since the locals below stay alive while the children are walked.
    if (depth > 200)
        return;
    float m[16];
    xfile::XAnimationKey key;
    xfile::XMaterial material;
    xfile::XMeshData mesh;
    if (xfile::IsTemplate(object, "FrameTransformMatrix"))
        xfile::ReadTransformMatrix(object, m);
    else if (xfile::IsTemplate(object, "AnimationKey"))
        xfile::ReadAnimationKey(object, key);
    else if (xfile::IsTemplate(object, "Material"))
        xfile::ReadMaterial(object, material);
    else if (xfile::IsTemplate(object, "Mesh"))
        xfile::BuildMesh(object, mesh);
    for (const xfile::XFileChild& child : object.children)
        if (child.object)
            Decode(*child.object, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    xfile::XFileDocument doc;
    // A refused file is not decoded, whatever doc may hold by then.
    if (xfile::ReadXFile(data, size, doc))
        for (const auto& object : doc.objects)
            Decode(*object, 0);
    return 0;
}
