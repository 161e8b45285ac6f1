#pragma once
// The score library's settings and counters, shared by its source files. The
// main thread owns them; a worker takes copies of what it needs when it starts.
#include <string>

#include "scores/MaskedCounter.h"

namespace CScoreLibrary::detail {

struct LibraryState {
    std::string build = "Vornak";
    std::string agent = "Harrowfen score lib";
    // No server until the settings name one: an empty HomeSite sends nothing.
    std::string homeSite;
    std::string sendScoreUrl;
    std::string getScoreUrl;
    int useOnlineScore = 1;
    int useCheats = 1;
    std::string version = "version 1.01";
    // No built-in key: the build gives it through SetKey, and the cipher
    // refuses to run under the library's key until then.
    std::string key;
    MaskedCounter lives;
    MaskedCounter score;
};

LibraryState& State();

// Starts or stops the request workers' side of the library (ScoreRequests.cpp).
void AllocateReplyBuffer();
void ShutdownRequests();

} // namespace CScoreLibrary::detail
