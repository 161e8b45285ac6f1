#pragma once
// One line in the game's log for a track file or block the readers refuse:
// "<what>: <detail>".
#include <string>
#include <string_view>

#include "foundation/DiagnosticLog.h"

inline void LogTrackProblem(std::string_view what, std::string_view detail)
{
    std::string line(what);
    line += ": ";
    line += detail;
    LogDiagnostic(line);
}
