/*
 * Holds one sink pointer and hands it each line, copied first so that the line break can be added.
 */
#include "foundation/DiagnosticLog.h"

#include <string>

namespace {
DiagnosticLogSink g_sink = nullptr;
} // namespace

DiagnosticLogSink SetDiagnosticLogSink(DiagnosticLogSink sink)
{
    DiagnosticLogSink previous = g_sink;
    g_sink = sink;
    return previous;
}

void LogDiagnostic(std::string_view text)
{
    if (!g_sink)
        return;
    std::string line(text);
    line += '\n';
    g_sink(line);
}
