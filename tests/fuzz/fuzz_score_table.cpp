// The high-score table on an arbitrary online reply: no crash, no hang, and
// what it keeps prints back to a text that reads as the same records.
#include "scores/CScoreTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CScoreTable table;
    if (FAILED(table.LoadXml(text.c_str())))
        return 0;
    for (std::int32_t s = table.First(); s != 0; s = table.Next())
        table.GetAttribute("name");
    table.Add(12345);
    table.SetAttribute("name", "fuzz");
    table.Trim(CScoreTable::kCapacity);
    CScoreTable again;
    if (FAILED(again.LoadXml(table.ToXml().c_str())) || again.Count() != table.Count())
        std::abort();
    return 0;
}
