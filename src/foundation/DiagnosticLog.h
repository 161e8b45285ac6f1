#pragma once
// Lines for the game's log from the layers below the application, which owns
// the log file. The application points the sink at its log at start-up;
// without a sink (tests, tools) the lines go nowhere. Readers of data files
// say here what they refused and why, so a broken file is found by its line.
#include <string_view>

using DiagnosticLogSink = void (*)(std::string_view line);

// The sink in place before; null clears it.
DiagnosticLogSink SetDiagnosticLogSink(DiagnosticLogSink sink);
// Hands the text and a line break to the sink.
void LogDiagnostic(std::string_view text);
