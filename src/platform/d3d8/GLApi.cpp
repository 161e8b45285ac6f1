#include "platform/d3d8/GLApi.h"

#include <SDL.h>

namespace d3d8 {

GLApi gl;

namespace {

template <class F>
bool Fetch(F& target, const char* name)
{
    target = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return target != nullptr;
}

// One slot per entry point, in table order.
enum GLEntry : unsigned {
#define QVX_GL_ENTRY(name, ...) kEntry##name,
    QVX_GL_LINKED(QVX_GL_ENTRY) QVX_GL_FETCHED(QVX_GL_ENTRY)
#undef QVX_GL_ENTRY
        kEntryCount
};

const char* const kEntryNames[] = {
#define QVX_GL_ENTRY(name, ...) #name,
    QVX_GL_LINKED(QVX_GL_ENTRY) QVX_GL_FETCHED(QVX_GL_ENTRY)
#undef QVX_GL_ENTRY
};

GLApi g_real;         // the table as it was before counting began
bool g_counting = false;
unsigned g_counts[kEntryCount] = {};

// A stand-in for one entry point that tallies the call and passes it on.
template <auto Member, unsigned Entry>
struct Counted;
template <class R, class... A, R (*GLApi::*Member)(A...), unsigned Entry>
struct Counted<Member, Entry> {
    static R Call(A... args)
    {
        ++g_counts[Entry];
        return (g_real.*Member)(args...);
    }
};

void SwapInCounters()
{
#define QVX_GL_SWAP(name, ...)                                                                                       \
    gl.name = g_real.name ? &Counted<&GLApi::name, kEntry##name>::Call : nullptr;
    QVX_GL_LINKED(QVX_GL_SWAP) QVX_GL_FETCHED(QVX_GL_SWAP)
#undef QVX_GL_SWAP
}

} // namespace

bool GLApi::Load()
{
    // A context made while counting is counted too: its entry points go
    // behind the counters.
    const bool behindCounters = g_counting && this == &gl;
    GLApi& target = behindCounters ? g_real : *this;
    bool ok = true;
#define QVX_GL_FETCH(name, type, optional) ok &= Fetch(target.name, "gl" #name) || optional;
    QVX_GL_FETCHED(QVX_GL_FETCH)
#undef QVX_GL_FETCH
    if (behindCounters)
        SwapInCounters();
    return ok;
}

void StartCountingGLCalls()
{
    if (g_counting)
        return;
    for (unsigned& count : g_counts)
        count = 0;
    g_real = gl;
    SwapInCounters();
    g_counting = true;
}

void StopCountingGLCalls()
{
    if (!g_counting)
        return;
    gl = g_real;
    g_counting = false;
}

unsigned CountedGLCalls()
{
    unsigned total = 0;
    for (unsigned count : g_counts)
        total += count;
    return total;
}

std::string DescribeCountedGLCalls()
{
    std::string text;
    for (unsigned i = 0; i < kEntryCount; ++i) {
        if (g_counts[i] == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += kEntryNames[i];
        text += " x" + std::to_string(g_counts[i]);
    }
    return text;
}

} // namespace d3d8
