// Saving and loading a full high-score table (120 records): what a record
// entry costs the main thread. The raw cipher over the same bytes runs beside
// it as the reference, so the figures read as a ratio on any machine.
#include <benchmark/benchmark.h>

#include <mcrypt.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/FileSystem.h"
#include "scores/CScoreLibrary.h"
#include "scores/CScoreTable.h"

namespace {

constexpr char kKey[] = "0123456789abcdef";

std::string TablePath()
{
    return qvx::TempFolder() + "/qvx_bench_" + std::to_string(::getpid()) + "_qvxscores.hst";
}

void FillFullTable(CScoreTable& table)
{
    for (std::size_t i = 0; i < CScoreTable::kCapacity; ++i) {
        table.Add(static_cast<std::int32_t>(100000 - i * 37));
        table.SetAttribute("name", ("Player number " + std::to_string(i)).c_str());
    }
}

void BM_SaveFullTable(benchmark::State& state)
{
    CScoreLibrary::SetKey(kKey);
    CScoreTable table;
    FillFullTable(table);
    const std::string path = TablePath();
    for (auto _ : state) {
        if (FAILED(table.SaveFile(path.c_str())))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * qvx::FileSize(path));
    qvx::RemoveFile(path);
}
BENCHMARK(BM_SaveFullTable)->Unit(benchmark::kMicrosecond);

void BM_LoadFullTable(benchmark::State& state)
{
    CScoreLibrary::SetKey(kKey);
    const std::string path = TablePath();
    {
        CScoreTable table;
        FillFullTable(table);
        table.SaveFile(path.c_str());
    }
    CScoreTable table;
    for (auto _ : state) {
        if (FAILED(table.LoadFile(path.c_str())) || table.Count() != CScoreTable::kCapacity)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * qvx::FileSize(path));
    qvx::RemoveFile(path);
}
BENCHMARK(BM_LoadFullTable)->Unit(benchmark::kMicrosecond);

// The reference: libmcrypt alone, one module opened, used and closed per
// call as the library does, over the bytes of a full table's file.
void BM_RawCipherOfAFullTable(benchmark::State& state)
{
    CScoreTable table;
    FillFullTable(table);
    const std::size_t bytes = CScoreLibrary::PaddedLength(table.ToXml().size());
    std::vector<char> buffer(bytes, 'x');
    for (auto _ : state) {
        MCRYPT td = mcrypt_module_open(const_cast<char*>("tripledes"), nullptr, const_cast<char*>("ecb"), nullptr);
        char key[16];
        std::memcpy(key, kKey, 16);
        char iv[8] = {};
        mcrypt_generic_init(td, key, 16, iv);
        mcrypt_generic(td, buffer.data(), static_cast<int>(buffer.size()));
        mcrypt_generic_deinit(td);
        mcrypt_module_close(td);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RawCipherOfAFullTable)->Unit(benchmark::kMicrosecond);

} // namespace
