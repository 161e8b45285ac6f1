// Reading a demo-sized model (a 12 x 8 sphere) in each form, and building its mesh.
#include "platform/xfile/XFileMesh.h"
#include "platform/xfile/XFileReader.h"
#include "platform/xfile/XFileWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

// Times reading one sphere model in four file forms and building a mesh from it. SphereModel
// writes the model as text, and Form reads that text into a document and writes it out again in
// the wanted format, so the forms all come from the same model. This preparation stays outside the
// timed loops.
std::string SphereModel(int rings, int segments)
{
    std::string v, f;
    int nv = 0, nf = 0;
    // Both loops include their end value, so the seam and the poles repeat positions: 8 rings and
    // 12 segments give 9 x 13 = 117 vertices.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s, ++nv) {
            const double t = M_PI * r / rings, p = 2 * M_PI * s / segments;
            v += std::to_string(std::sin(t) * std::cos(p)) + ";" + std::to_string(std::cos(t)) + ";" +
                 std::to_string(std::sin(t) * std::sin(p)) + ";,";
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s, ++nf) {
            // A row holds segments + 1 vertices. With 12 segments, r = 1 and s = 2 give a = 15 and
            // the quad 15, 16, 29, 28.
            const int a = r * (segments + 1) + s;
            f += "4;" + std::to_string(a) + "," + std::to_string(a + 1) + "," + std::to_string(a + segments + 2) + "," +
                 std::to_string(a + segments + 1) + ";,";
        }
    return "xof 0303txt 0032\nFrame Ball { Mesh M { " + std::to_string(nv) + ";" + v + ";" + std::to_string(nf) + ";" +
           f + "; MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } } }\n";
}

std::vector<std::uint8_t> Form(xfile::XFileFormat format)
{
    const std::string text = SphereModel(8, 12);
    xfile::XFileDocument doc;
    xfile::ReadXFile(text.data(), text.size(), doc);
    std::vector<std::uint8_t> bytes;
    xfile::WriteXFile(doc, format, bytes);
    return bytes;
}

void BM_Read(benchmark::State& state)
{
    const auto bytes = Form(static_cast<xfile::XFileFormat>(state.range(0)));
    for (auto _ : state) {
        // A new document for each pass keeps results from piling up; destroying it is timed too.
        xfile::XFileDocument doc;
        benchmark::DoNotOptimize(xfile::ReadXFile(bytes.data(), bytes.size(), doc));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
// The arguments are cast straight to XFileFormat, so they must stay in step with the values of
// that enum.
BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgNames({"form"});

void BM_BuildMesh(benchmark::State& state)
{
    const auto bytes = Form(xfile::XFileFormat::Text);
    xfile::XFileDocument doc;
    xfile::ReadXFile(bytes.data(), bytes.size(), doc);
    // The first object is the frame Ball and its first child the mesh M. The reference points into
    // doc, which must outlive the loop.
    const xfile::XFileData& mesh = *doc.objects[0]->children[0].Get();
    for (auto _ : state) {
        xfile::XMeshData data;
        benchmark::DoNotOptimize(xfile::BuildMesh(mesh, data));
    }
}
BENCHMARK(BM_BuildMesh);

} // namespace
