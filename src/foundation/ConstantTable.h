#pragma once
// The symbolic names that data files use for Direct3D 8, physics and
// character-set constants, with their real numeric values.
#include <cstddef>
#include <cstdint>

struct kxConstantRow {
    const char* name;
    std::int32_t value;
};

// The value of the first row whose name equals name in any case; -1 for none
// (and for null).
std::int32_t LookupConstant(const char* name);

// The table itself, in search order (213 rows).
const kxConstantRow* GetConstantTable();
std::size_t GetConstantTableSize();
