/*
 * Tests the X file reader, writer and mesh builder on a shared text model, on bytes assembled by
 * hand and on broken input. Text or bytes go through ReadXFile into a document tree, and the Read
 * and Build functions then turn single nodes of that tree into matrices, animation keys or
 * triangle meshes. Errors are therefore tested at two levels: files that cannot be read at all,
 * and files that read well but hold data that makes no valid mesh or key.
 */
#include "platform/xfile/XFileMesh.h"
#include "platform/xfile/XFileReader.h"
#include "platform/xfile/XFileTemplates.h"
#include "platform/xfile/XFileWriter.h"
#include "platform/xfile/XValueCursor.h"

#include "XFileFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace xfile;

namespace {

// A failed read is reported but does not stop the test, and the document is returned as it is.
// Callers that index into objects should assert the count first.
XFileDocument Parse(const std::string& text)
{
    XFileDocument doc;
    std::string error;
    EXPECT_TRUE(ReadXFile(text.data(), text.size(), doc, &error)) << error;
    return doc;
}

// Finds the first direct child of the given template; deeper levels are not searched. The result
// is null if there is none, so callers check it unless the model is known to hold the child.
const XFileData* Child(const XFileData& parent, const char* templateName)
{
    for (const XFileChild& c : parent.children)
        if (c.Get() && IsTemplate(*c.Get(), templateName))
            return c.Get();
    return nullptr;
}

// A printable outline of the whole tree, values included, to compare forms.
void Outline(const XFileData& o, std::string& out)
{
    out += o.templateName + ":" + o.name + "[";
    // Numbers are narrowed to float before printing, so a value parsed from decimal text and the
    // same value stored as a 32-bit float give the same outline.
    for (const XValue& v : o.values)
        out += v.isString ? "'" + v.text + "'," : std::to_string(static_cast<float>(v.number)) + ",";
    out += "]{";
    // A reference prints its name and a plus or minus for whether it found its target. The target
    // is not followed, so a shared object is outlined only where it is defined.
    for (const XFileChild& c : o.children) {
        if (c.object)
            Outline(*c.object, out);
        else
            out += "ref " + c.reference + (c.target ? "+" : "-") + ";";
    }
    out += "}";
}

std::string Outline(const XFileDocument& doc)
{
    std::string out;
    for (const auto& o : doc.objects)
        Outline(*o, out);
    return out;
}

} // namespace

TEST(XFileReader, TextModelBuildsTheTree)
{
    const XFileDocument doc = Parse(xfixture::kTextModel);
    ASSERT_EQ(doc.objects.size(), 3u); // the template declaration is not an object
    EXPECT_EQ(doc.objects[0]->templateName, "Material");
    const XFileData& body = *doc.objects[1];
    EXPECT_EQ(body.templateName, "Frame");
    EXPECT_EQ(body.name, "Body");
    ASSERT_EQ(body.children.size(), 3u);

    float m[16];
    ASSERT_TRUE(ReadTransformMatrix(*Child(body, "FrameTransformMatrix"), m));
    // Element 13 is the second number of the fourth row, the y translation of 2.0 in the model.
    EXPECT_FLOAT_EQ(m[13], 2.0f);

    const XFileData* arm = Child(body, "Frame");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->name, "Arm");

    const XFileData& set = *doc.objects[2];
    EXPECT_EQ(set.name, "Wave");
    const XFileData* animation = Child(set, "Animation");
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->children[0].IsReference());
    EXPECT_EQ(animation->children[0].reference, "Arm");
    // Compares addresses: the reference must lead to the very Arm frame nested inside Body, not to
    // a copy, although it is written in another top-level object.
    EXPECT_EQ(animation->children[0].target, arm);
    XAnimationKey key;
    ASSERT_TRUE(ReadAnimationKey(*Child(*animation, "AnimationKey"), key));
    EXPECT_EQ(key.keyType, kKeyPosition);
    ASSERT_EQ(key.keys.size(), 3u);
    EXPECT_EQ(key.keys[1].time, 500u);
    EXPECT_FLOAT_EQ(key.keys[2].values[0], 8.0f);
}

TEST(XFileReader, MeshBecomesTrianglesGroupedByMaterial)
{
    const XFileDocument doc = Parse(xfixture::kTextModel);
    const XFileData* mesh = Child(*doc.objects[1], "Mesh");
    ASSERT_NE(mesh, nullptr);
    XMeshData data;
    std::string error;
    ASSERT_TRUE(BuildMesh(*mesh, data, &error)) << error;
    ASSERT_EQ(data.materials.size(), 2u);
    EXPECT_FLOAT_EQ(data.materials[0].faceColor.r, 1.0f); // the referenced top-level material
    EXPECT_TRUE(data.materials[0].textureFilename.empty());
    EXPECT_EQ(data.materials[1].textureFilename, "skin.png");
    EXPECT_FLOAT_EQ(data.materials[1].power, 8.0f);
    ASSERT_EQ(data.subsets.size(), 2u);
    EXPECT_EQ(data.subsets[0].faceCount, 2u); // the quad, as a fan
    EXPECT_EQ(data.subsets[1].faceStart, 2u);
    EXPECT_EQ(data.subsets[1].faceCount, 1u);
    // The quad gives two triangles and the three-cornered face one, so 3 * 3 = 9 indices.
    EXPECT_EQ(data.indices.size(), 9u);
    EXPECT_EQ(data.vertices.size(), 5u); // position 5 is unused
    EXPECT_TRUE(data.hasNormals);
    EXPECT_FLOAT_EQ(data.vertices[0].nz, -1.0f);
    // The quad lists positions 0, 3, 2, 1 and its fan starts with triangle 0, 3, 2. The second
    // index therefore belongs to position 3, whose texture coordinate is (0, 0).
    EXPECT_FLOAT_EQ(data.vertices[data.indices[1]].v, 0.0f); // corner 3 -> (0, 0)
}

TEST(XFileReader, BinaryAndCompressedFormsGiveTheSameTree)
{
    const XFileDocument text = Parse(xfixture::kTextModel);
    const std::string expected = Outline(text);
    // Each form is written from the same parsed document and read back, so a difference in the
    // outline comes from that one round trip. Text is included too, which checks the writer
    // against the original model.
    for (XFileFormat format :
         {XFileFormat::Text, XFileFormat::Binary, XFileFormat::TextCompressed, XFileFormat::BinaryCompressed}) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(WriteXFile(text, format, bytes));
        XFileDocument again;
        std::string error;
        ASSERT_TRUE(ReadXFile(bytes.data(), bytes.size(), again, &error)) << error;
        EXPECT_EQ(again.format, format);
        EXPECT_EQ(Outline(again), expected) << static_cast<int>(format);
    }
}

// A binary file assembled token by token: Frame F { FrameTransformMatrix { floats } }
TEST(XFileReader, HandAssembledBinaryFile)
{
    std::vector<std::uint8_t> b;
    // Both number writers put the low byte first: w32(16) appends 16, 0, 0, 0.
    auto w16 = [&](unsigned v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
    auto w32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF); };
    // A name is its token, a 32-bit length and then the bare characters, with no terminator.
    auto name = [&](const std::string& s) { w16(1); w32(static_cast<std::uint32_t>(s.size())); b.insert(b.end(), s.begin(), s.end()); };
    const std::string header = "xof 0302bin 0032";
    b.assign(header.begin(), header.end());
    w16(31); name("Ignored"); w16(10); w16(5); for (int i = 0; i < 16; ++i) b.push_back(0); w16(11); // a template
    name("Frame"); name("F"); w16(10);
    name("FrameTransformMatrix"); w16(10);
    w16(7); w32(16);
    // Copies the bit pattern of each float instead of converting its value. Element i holds i, so
    // a shifted or shortened list would show up in m[15].
    for (int i = 0; i < 16; ++i) { float f = static_cast<float>(i); std::uint32_t bits; std::memcpy(&bits, &f, 4); w32(bits); }
    w16(11);
    w16(11);
    XFileDocument doc;
    std::string error;
    ASSERT_TRUE(ReadXFile(b.data(), b.size(), doc, &error)) << error;
    // The template at the front must be skipped whole, including its own closing token; otherwise
    // it would count as an object or throw off the nesting of what follows.
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects[0]->name, "F");
    float m[16];
    ASSERT_TRUE(ReadTransformMatrix(*doc.objects[0]->children[0].Get(), m));
    EXPECT_FLOAT_EQ(m[15], 15.0f);
}

struct BadFile {
    const char* label;
    std::string bytes;
};

class XFileBadInput : public ::testing::TestWithParam<BadFile> {};

// A failed read owes the caller three things: a false result, a message, and a document with no
// half-built objects left in it.
TEST_P(XFileBadInput, FailsCleanly)
{
    XFileDocument doc;
    std::string error;
    EXPECT_FALSE(ReadXFile(GetParam().bytes.data(), GetParam().bytes.size(), doc, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(doc.objects.empty());
}

// The 400 characters used below end inside the vertex list of BodyMesh. Material Red is complete
// by then, so the case also shows that finished objects are dropped when a later one fails.
static std::string Truncated(std::size_t keep) { return std::string(xfixture::kTextModel).substr(0, keep); }

static std::string BinaryWithHugeList()
{
    std::string b = "xof 0302bin 0032";
    // The list claims 0x7FFFFFFF entries but only two bytes follow, so the count must be refused
    // before memory is set aside for it.
    const unsigned char tail[] = {1, 0, 1, 0, 0, 0, 'M', 10, 0, 7, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0};
    // The length is passed because the array holds zero bytes, at which a plain C string would
    // end.
    b.append(reinterpret_cast<const char*>(tail), sizeof tail);
    return b;
}

static std::string CompressedGarbage()
{
    std::string b = "xof 0303tzip0032";
    const unsigned char tail[] = {100, 0, 0, 0, 50, 0, 10, 0, 'C', 'K', 1, 2, 3, 4, 5, 6, 7, 8};
    b.append(reinterpret_cast<const char*>(tail), sizeof tail);
    return b;
}

// The label becomes part of the test name, so it must be unique here and made of letters, digits
// or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, XFileBadInput,
    ::testing::Values(BadFile{"Empty", ""}, BadFile{"NotXFile", "hello world, not an X file"},
                      BadFile{"UnknownFormat", "xof 0303abcd0032Frame {}"},
                      BadFile{"TruncatedText", Truncated(400)}, BadFile{"UnbalancedBrace", "xof 0303txt 0032Frame A { 1; "},
                      BadFile{"StrayCharacter", "xof 0303txt 0032Frame A { 1; @ }"},
                      BadFile{"HugeBinaryList", BinaryWithHugeList()}, BadFile{"CompressedGarbage", CompressedGarbage()},
                      BadFile{"DeepNesting", "xof 0303txt 0032" + [] {
                                  std::string s;
                                  // Opens 500 nested blocks and closes none. The reader has to
                                  // come back with an error instead of running out of stack.
                                  for (int i = 0; i < 500; ++i) s += "Frame {";
                                  return s;
                              }()}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.label); });

struct BadMesh {
    const char* label;
    const char* body;
};

class XFileBadMesh : public ::testing::TestWithParam<BadMesh> {};

// The body is wrapped in a Mesh that is sound as text, so Parse must succeed and the refusal has
// to come from BuildMesh. No error string is passed, which shows that it is optional.
TEST_P(XFileBadMesh, MeshFailsButFileReads)
{
    const std::string text = std::string("xof 0303txt 0032\nMesh M {\n") + GetParam().body + "\n}\n";
    XFileDocument doc = Parse(text);
    ASSERT_EQ(doc.objects.size(), 1u);
    XMeshData data;
    EXPECT_FALSE(BuildMesh(*doc.objects[0], data));
}

// Most cases start from one valid triangle, three positions and the face 0, 1, 2, and spoil a
// single count or index. In MaterialIndexOutOfRange, for example, one material is listed but the
// face asks for number 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, XFileBadMesh,
    ::testing::Values(BadMesh{"FaceIndexOutOfRange", "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,7;;"},
                      BadMesh{"VertexCountTooLarge", "99; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;"},
                      BadMesh{"FaceCountTooLarge", "3; 0;0;0;, 1;0;0;, 0;1;0;; 4000000000; 3; 0,1,2;;"},
                      BadMesh{"MaterialIndexOutOfRange",
                              "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 1; 1; 5;; "
                              "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }"},
                      BadMesh{"MaterialCountMismatch", "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 2; 1; 0;; }"},
                      BadMesh{"NormalFacesMismatch",
                              "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }"},
                      BadMesh{"TexCoordCountMismatch", "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; }"},
                      BadMesh{"StringWhereNumber", "\"three\"; 0;0;0;;"}),
    [](const ::testing::TestParamInfo<BadMesh>& info) { return std::string(info.param.label); });

TEST(XFileTemplates, AnimationKeyChecksValueCounts)
{
    // The numbers read as key type, key count, then for each key its time, its value count and the
    // values. Here a single key of type 0 at time 0 brings 3 values.
    XFileDocument doc = Parse("xof 0303txt 0032 AnimationKey { 0; 1; 0; 3; 1,0,0;;; }"); // rotation needs 4
    XAnimationKey key;
    EXPECT_FALSE(ReadAnimationKey(*doc.objects[0], key));
    doc = Parse("xof 0303txt 0032 AnimationKey { 3; 1; 0; 3; 1,0,0;;; }"); // no key type 3
    EXPECT_FALSE(ReadAnimationKey(*doc.objects[0], key));
    doc = Parse("xof 0303txt 0032 AnimationKey { 1; 1000000; 0; 3; 1,0,0;;; }"); // more keys than data
    EXPECT_FALSE(ReadAnimationKey(*doc.objects[0], key));
}
