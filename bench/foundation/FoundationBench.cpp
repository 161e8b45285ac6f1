// Hot paths of the foundation: the number parser every data reader uses, the
// XML cache lookups of the object factory, the archive lookup behind every
// packed texture, the constant table of the materials file and the matrix
// product of every transform.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "foundation/CXmlCache.h"
#include "foundation/CZIPFile.h"
#include "foundation/ConstantTable.h"
#include "foundation/TextParsers.h"
#include "foundation/kxMath.h"
#include "platform/runtime/FileSystem.h"

namespace {

// Times small foundation calls one at a time: number and colour parsing, XML cache, archive and
// path lookups, a named constant, and matrix and quaternion maths. The benchmarks that need files
// write them under TempPath before the timed loop and delete them after it. The process id in
// those names keeps two runs at the same time apart, while within a process each benchmark uses
// its own name.
std::string TempPath(const std::string& name)
{
    return qvx::TempFolder() + "/qvx_bench_" + std::to_string(::getpid()) + "_" + name;
}

// An object file of fifty attribute elements, written to a temporary path.
std::string WriteObjectFile(const std::string& name)
{
    const std::string path = TempPath(name);
    std::string xml = "<Object name=\"brick\">";
    for (int i = 0; i < 50; ++i)
        xml += "<Extra k" + std::to_string(i) + "=\"1 2 3\"/>";
    xml += "</Object>";
    qvx::SaveFileAtomic(path, xml.data(), xml.size());
    return path;
}

void BM_ParseFloatsVector(benchmark::State& state)
{
    float v[3];
    for (auto _ : state) {
        // DoNotOptimize covers the returned value only; ClobberMemory makes the compiler treat the
        // floats written to v as read, so those stores can't be dropped.
        benchmark::DoNotOptimize(ParseFloats("(12.5 -0.25 1e3)", v, 3));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParseFloatsVector);

void BM_ParseColour(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseColour("255 128 64 32"));
}
BENCHMARK(BM_ParseColour);

void BM_XmlCacheHit(benchmark::State& state)
{
    const std::string path = WriteObjectFile("object.xml");
    CXmlCache cache;
    // This first Get parses the file outside the timed loop, which leaves only repeat requests for
    // the same path to be measured.
    cache.Get(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.Get(path));
    std::remove(path.c_str());
}
BENCHMARK(BM_XmlCacheHit);

void BM_XmlCacheMissParse(benchmark::State& state)
{
    const std::string path = WriteObjectFile("parse.xml");
    CXmlCache cache;
    for (auto _ : state) {
        // Emptying the cache forces the next Get to parse again. The cost of Clear is part of the
        // measured time.
        cache.Clear();
        benchmark::DoNotOptimize(cache.Get(path));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_XmlCacheMissParse);

// A pack of n stored entries of 1 KiB; the lookup is of the last one.
void BM_ArchiveFindLastEntry(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string path = TempPath("pack.dat");
    qvx::SaveFileAtomic(path, [&](std::FILE* f) {
        const std::string data(1024, 'x');
        for (int i = 0; i < n; ++i) {
            const std::string name = "texture_" + std::to_string(i) + ".png";
            // A 30-byte ZIP local header; the fields not set below stay zero, which marks the
            // entry as stored without compression.
            unsigned char h[30] = {0x50, 0x4B, 0x03, 0x04};
            const std::uint32_t size = static_cast<std::uint32_t>(data.size());
            // Stored data has equal packed and unpacked sizes, so both fields get the same
            // little-endian value: 1024 becomes the bytes 0, 4, 0, 0.
            for (int k = 0; k < 4; ++k)
                h[18 + k] = h[22 + k] = static_cast<unsigned char>(size >> (8 * k));
            // One byte is enough for the name length: the longest name, texture_199.png, has 15
            // characters.
            h[26] = static_cast<unsigned char>(name.size());
            std::fwrite(h, 1, 30, f);
            std::fwrite(name.data(), 1, name.size(), f);
            std::fwrite(data.data(), 1, data.size(), f);
        }
        return true;
    });
    CZIPFile zip;
    zip.Open(path.c_str());
    // Asked for in capitals while the pack holds small letters, so a match has to ignore case:
    // with n = 10, TEXTURE_9.PNG is to find texture_9.png.
    const std::string last = "TEXTURE_" + std::to_string(n - 1) + ".PNG";
    for (auto _ : state)
        benchmark::DoNotOptimize(zip.FindEntry(last.c_str()));
    zip.Close();
    std::remove(path.c_str());
}
BENCHMARK(BM_ArchiveFindLastEntry)->Arg(10)->Arg(200);

// A Windows-spelt name found through the case-insensitive lookup, three
// folders deep, each folder holding forty names.
void BM_ResolvePathMiscased(benchmark::State& state)
{
    const std::string root = TempPath("tree");
    std::string folder = root + "/data/materials";
    qvx::CreateFolders(folder);
    // The 40 files in each folder are wrong candidates that a search by name has to pass over at
    // every level.
    for (const std::string& where : {root, root + "/data", folder})
        for (int i = 0; i < 40; ++i)
            qvx::SaveFileAtomic(where + "/file" + std::to_string(i) + ".bin", "x", 1);
    qvx::SaveFileAtomic(folder + "/materials.xml", "<m/>", 4);
    // Only the part after root is miscased and uses backslashes; root itself is spelt as on disk.
    const std::string asked = root + "\\Data\\Materials\\Materials.XML";
    for (auto _ : state)
        benchmark::DoNotOptimize(qvx::ResolvePath(asked));
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ResolvePathMiscased);

void BM_LookupConstantLastRow(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LookupConstant("russian_charset"));
}
BENCHMARK(BM_LookupConstantLastRow);

void BM_MatrixMultiply(benchmark::State& state)
{
    D3DXMATRIX a, b, out;
    D3DXMatrixRotationYawPitchRoll(&a, 0.1f, 0.2f, 0.3f);
    D3DXMatrixTranslation(&b, 1, 2, 3);
    for (auto _ : state) {
        // With row vectors the product turns first and moves second, so the last row of out is 1,
        // 2, 3, 1.
        D3DXMatrixMultiply(&out, &a, &b);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_QuaternionRotateVector(benchmark::State& state)
{
    kxQuaternion q;
    q.SetAxisAngle(0.3f, 1, 0.2f, 0.7f);
    // Declared outside the loop, so each call starts from what the one before left in v.
    kxVector3 v(1, 2, 3);
    for (auto _ : state) {
        q.RotateVector(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_QuaternionRotateVector);

} // namespace
