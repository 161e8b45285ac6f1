#pragma once
// How long a model's animation runs, for the objects that play theirs once.
#include <cstdint>

class CSkinMesh;

// In animation time units: the first animation set's length, else the first
// non-zero one in a depth-first walk of the sets (a node's own before its
// children's); 0 without a model.
std::uint32_t GetAnimationLength(const CSkinMesh* model);
