#pragma once
// The one list of the game's global objects in the order they are built.
// The globals live in the subsystems that own them, in many files and
// libraries, and C++ leaves the order between files open; the linker's
// init_priority gives them this order instead, and destruction runs in
// reverse. A manager built on another manager must come after it here.

enum class GlobalOrder : int {
    Mouse = 1000,          // only zeroed; its release runs at exit
    CurrentProfile,
    Log,
    KeyStrings,
    Charset,
    LanguageManager,       // built on the character set
    FontManager,           // built on the character set
    FormManager,           // built on the language manager
    TrackEditor,           // built on the font manager
    TrackManager,
    CommandQueue,
    DebrisManager,
    TextEffectManager,
    TextureManagerDX,
    ParticleManager,       // built on the engine texture cache
    Console,
    Timers,
    WorldLists,            // bat picture, actor names, levels, prizes, selection, named actors, current names
    PhysicsReports,
    ScoreTable,
    MaterialManager,
    TextureManager,
    Camera,
    MeshCaches,
    XmlCache,
    FrameRenderQueue,
    SkinMeshManager,
    SoundManager,
    EmptyVariant,
    TextTable,
};

// Place a global at its step: `CCamera g_camera QVX_GLOBAL_ORDER(Camera);`
#define QVX_GLOBAL_ORDER(step) __attribute__((init_priority(static_cast<int>(GlobalOrder::step))))
